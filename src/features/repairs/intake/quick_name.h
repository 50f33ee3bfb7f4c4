#pragma once

#include <QString>

#include <optional>

#include <QCoro/QCoroTask>

// Asks the name of a new catalogue entry or list item in a small dialog (QuickNameDialog)
// and gives it back trimmed; nothing when the dialog is cancelled or dismissed, or the
// name is blank. It adds nothing itself. `title` is already translated; `sub` is an
// optional muted line under it.
QCoro::Task<std::optional<QString>> askQuickName(QString title, QString sub = {});

// The name a dialog answer stands for: a non-blank text, trimmed.
std::optional<QString> quickNameOf(const QVariant &answer);
