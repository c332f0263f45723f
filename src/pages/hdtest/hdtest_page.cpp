/*
 * Registers the hardware-test page row; makePage<HardwareTestPage> builds the page.
 */
#include "hdtest_page.h"

namespace orq {

ORQ_PAGE_ROW(hdtest) = {QT_TRANSLATE_NOOP("orq", "硬件测试"), QT_TRANSLATE_NOOP("orq", "其他功能"), "TabSheet_hdtest", nullptr,
                        130, makePage<HardwareTestPage>};

}  // namespace orq
