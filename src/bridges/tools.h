// Where the companion tools are and how they are started: the installed
// programs next to the station (in the build tree, their own folders),
// next to ORQ_BIN, or on PATH.
#pragma once

#include <QString>
#include <QStringList>

namespace orq {

inline const char* const kCamTool = "orq-cam";
inline const char* const kRouteTool = "orq-gc";

// The tool's path, or empty when it is nowhere to be found.
QString findTool(const QString& name);
// Starts the tool on its own; false with a message that says what is
// missing.
bool startTool(const QString& name, const QStringList& arguments, QString* error);

}  // namespace orq
