#pragma once

#include <QQuickItem>

// Marks a subtree as living inside the shell's section panel. It carries no data: pages ask
// `Kit.insideShell(item)` once, when they are built.
class SectionScope : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SectionScope(QQuickItem *parent = nullptr) : QQuickItem(parent) {}

    // Whether `item` lies below a SectionScope.
    static bool of(const QQuickItem *item);
};
