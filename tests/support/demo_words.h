#pragma once

#include <QList>
#include <QString>

#include <utility>

struct RecordedRequest;

// The words of the demo service in the language a request asks for ("X-Lang": ar, tr, fr,
// de, en). Texts the app also has come from its translation tables; the demo's own words
// (faults, accessories, messages, notifications) from a small table keyed by the English text.
namespace DemoWords {
// The request's language, "en" when it names none of the five.
QString language(const RecordedRequest &r);
// The demo's own text in `lang` with "@name" placeholders filled; English texts that the
// table does not hold (typed by the user) come back as they are.
QString say(const QString &lang, const QString &english, const QList<std::pair<QString, QString>> &params = {});
// A text of the app's translation tables in `lang`.
QString app(const QString &lang, const QString &key, const QList<std::pair<QString, QString>> &params = {});
// The label of a status key ("progress" gives "In progress", in Arabic "قيد الإصلاح").
QString status(const QString &lang, const QString &key);
}
