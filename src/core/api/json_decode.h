#pragma once

#include <QByteArrayView>
#include <QVariantMap>

#include <optional>

// Decodes UTF-8 JSON text straight into the variant maps the rest of the system reads, the
// same values QJsonDocument gives after toVariantMap (numbers whose value is whole and fits
// 64 bits as qlonglong however written, other numbers as double, null as a null variant, a
// byte-order mark dropped only where it opens a text without escapes, repeated keys resolved
// as QJsonDocument resolves them), without the intermediate document and with one shared
// copy of each key text. One difference: a nested amount map (two or more distinct
// currency codes of three capitals, each with a number) comes as an Amounts in the order
// written, which reads as that map through JsonRead and QVariant::toMap. Strict: anything but exactly one object (white space around it
// allowed) gives nothing, and so does text this decoder leaves to QJsonDocument (bytes that
// are not UTF-8).
namespace JsonDecode {
std::optional<QVariantMap> object(QByteArrayView text);
}
