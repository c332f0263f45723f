// The documents the station carries and writes out on demand.
#pragma once

#include <QString>

namespace orq {

struct DocumentResource {
    const char* name;       // resource name
    const char* fileName;   // file written into the working folder
};

// The resource catalogue: help documents, the protocol sheet and the
// device-side example code.
const DocumentResource* documentCatalogue(int* count);
QString documentFileName(const QString& resource);
// Path of the resource's bytes inside the program.
QString documentResourcePath(const QString& resource);

// The help document for the active page (and its nested page); empty when
// the page has none ("程序设置", the other pages under "其他功能").
QString helpResourceFor(const QString& page, const QString& subPage);

}  // namespace orq
