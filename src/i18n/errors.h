// The core's reasons (English, as the command-line tools print them) in the
// window's language: "cannot read PATH: No such file or directory" becomes
// "无法读取 PATH：没有这个文件或文件夹" in the Chinese window and stays as it
// is in the English one. Reasons it does not know stay as they are.
#pragma once

#include <QString>

#include <string>

#include "fault.h"

namespace orq {

QString localizedError(const std::string& coreError);
// A core fault in the window's language, and in English for the tools.
QString faultShown(const Fault& fault);
QString faultInEnglish(const Fault& fault);
// The system's reason for an errno value, in the window's language.
QString systemReason(int err);

}  // namespace orq
