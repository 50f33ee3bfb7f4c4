/*
 * Watches the text property of an object and rewrites it when a change brings in digits to
 * convert. The target is reached by property and method names through the meta-object system, so
 * no particular field class is needed. setTarget moves the signal connection, and onTextChanged
 * passes text and selection through format, writing back just when something differs.
 */
#include "core/utils/latin_digits_formatter.h"

#include "core/utils/digits.h"

#include <QMetaObject>
#include <QMetaProperty>

std::optional<LatinDigitsFormatter::Value> LatinDigitsFormatter::format(const Value &edited)
{
    const QString converted = toLatinDigits(edited.text);
    if (converted == edited.text)
        return std::nullopt;
    return Value{converted, edited.selectionStart, edited.selectionEnd};
}

LatinDigitsFormatter::LatinDigitsFormatter(QObject *parent) : QObject(parent) {}

void LatinDigitsFormatter::setTarget(QObject *target)
{
    if (m_target == target)
        return;
    // The former target may live on, and its edits would otherwise still run the slot against the
    // new one.
    QObject::disconnect(m_conn);
    m_target = target;
    if (target) {
        const QMetaObject *mo = target->metaObject();
        const int textIndex = mo->indexOfProperty("text");
        if (textIndex >= 0 && mo->property(textIndex).hasNotifySignal()) {
            const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("onTextChanged()"));
            m_conn = connect(target, mo->property(textIndex).notifySignal(), this, slot);
        }
        // Converts text the target already holds, without waiting for an edit.
        onTextChanged();
    }
    emit targetChanged();
}

void LatinDigitsFormatter::onTextChanged()
{
    if (!m_target || m_applying)
        return;
    Value v;
    v.text = m_target->property("text").toString();
    v.selectionStart = m_target->property("selectionStart").toInt();
    v.selectionEnd = m_target->property("selectionEnd").toInt();
    // Read before the text is written, because that write can move the cursor.
    const int cursor = m_target->property("cursorPosition").toInt();
    const auto out = format(v);
    if (!out)
        return;
    // Writing the text fires the change signal again from inside this slot; the flag makes that
    // nested call return at once.
    m_applying = true;
    m_target->setProperty("text", out->text);
    // With a selection from 2 to 5 and the cursor at 2, the anchor is 5 and the call is select(5,
    // 2).
    if (out->selectionStart != out->selectionEnd) {
        // Keep the direction: the cursor sits at the end it was on.
        const int anchor = cursor == out->selectionStart ? out->selectionEnd : out->selectionStart;
        QMetaObject::invokeMethod(m_target, "select", Q_ARG(int, anchor), Q_ARG(int, cursor));
    } else {
        m_target->setProperty("cursorPosition", cursor);
    }
    m_applying = false;
}
