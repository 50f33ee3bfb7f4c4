#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

#include <optional>

// Input formatter for text fields: after every edit, Arabic-Indic and Persian digits (and
// the Arabic separators) become Latin; the selection stays where it was (each replacement
// is one character for one). In QML: `LatinDigitsFormatter { target: field }` on a
// TextInput, TextField or TextEdit.
class LatinDigitsFormatter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *target READ target WRITE setTarget NOTIFY targetChanged)
public:
    struct Value
    {
        QString text;
        int selectionStart = 0;
        int selectionEnd = 0;
        bool operator==(const Value &) const = default;
    };
    // The converted value, or nothing when the edit passes untouched.
    static std::optional<Value> format(const Value &edited);

    explicit LatinDigitsFormatter(QObject *parent = nullptr);
    QObject *target() const { return m_target; }
    void setTarget(QObject *target);

signals:
    void targetChanged();

private slots:
    void onTextChanged();

private:
    QPointer<QObject> m_target;
    QMetaObject::Connection m_conn;
    bool m_applying = false;
};
