#pragma once

#include <QByteArray>

// A window's worth of shell for screen tests: the section navigator inside its scope, on the
// canvas colour, mirrored in right-to-left languages; with `toasts`, the toast layer on top.
inline QByteArray shellHostQml(bool toasts = false)
{
    return QByteArray(R"(
import QtQuick
import Morvelta
Item {
    LayoutMirroring.enabled: AppTranslations.rtl
    LayoutMirroring.childrenInherit: true
    Rectangle { anchors.fill: parent; color: AppColors.canvas }
    SectionScope {
        anchors.fill: parent
        ShellNavigator { anchors.fill: parent; animate: false }
    }
)") + (toasts ? "    ToastOverlay {}\n" : "") + "}\n";
}
