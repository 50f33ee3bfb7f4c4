#pragma once

#include "features/links/links_controller.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// The sheets of the links board.

// A link's menu: the key of the action chosen, "" when dismissed.
QCoro::Task<QString> showLinkActionSheet(Link link, QList<LinkAction> actions);
// The add (an empty link) or edit form: true once saved.
QCoro::Task<bool> showLinkFormSheet(Link link);
// The suggested links: the ids to add, none when dismissed.
QCoro::Task<QList<qint64>> showLinkPresetsSheet(QList<LinkPreset> presets);
