# orq_add_page(NAME SOURCES ... [LIBS ...]): a page of the window, in the
# folder that calls it. It makes the page's target orq_page_NAME, which sees
# the page contract, the Station and the layers below (and the LIBS named),
# never the window or another page, and registers it: the window builds its
# tabs from the rows of the registered pages (ORQ_PAGE_ROW(NAME) in the
# page's source), and tests/pages/NAME, when it exists, is the page's test.
function(orq_add_page NAME)
  cmake_parse_arguments(PAGE "" "" "SOURCES;LIBS" ${ARGN})
  foreach(lib IN LISTS PAGE_LIBS)
    if(lib MATCHES "^orq_(page_|app|pages$)")
      message(FATAL_ERROR "page ${NAME} links ${lib}: a page stands on the page contract alone, never on the window or another page")
    endif()
  endforeach()
  set(target orq_page_${NAME})
  add_library(${target} STATIC ${PAGE_SOURCES})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC orq_page ${PAGE_LIBS})
  set_property(GLOBAL APPEND PROPERTY ORQ_PAGES ${NAME})
endfunction()
