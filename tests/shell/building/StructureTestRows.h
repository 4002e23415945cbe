#pragma once
// What the building and power tests share: rows put straight into the
// project database, counts read back, and trees read and clicked by the
// texts of their items.
#include "platform/db/Database.h"
#include "shell/StructureData.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>
#include <QVariant>
#include <gtest/gtest.h>

namespace structuretest {

// Inserts a row and returns its key (the highest there).
inline int NewRow(trv::db::Database &db, const char *table, const char *key, const char *columns, const QVariantList &values)
{
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    db.exec(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                .arg(QLatin1String(table), QLatin1String(columns), marks.join(QLatin1Char(','))),
            values);
    return db.scalar(QStringLiteral("SELECT MAX(%1) FROM \"%2\"").arg(QLatin1String(key), QLatin1String(table))).toInt();
}

inline int Count(trv::db::Database &db, const QString &table, const QString &where = QString())
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table
                     + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toInt();
}

// The items as lines of text, indented two blanks per level.
inline QStringList TreeLines(QTreeWidget *t)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        out << QString(2 * (structure::Level(*it) - 1), QLatin1Char(' ')) + (*it)->text(0);
    return out;
}

// The first item whose text and its ancestors' end in path ("Huis|Boven|Bad",
// or "Bad" alone); null when none.
inline QTreeWidgetItem *ItemAt(QTreeWidget *t, const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('|'));
    for (QTreeWidgetItemIterator it(t); *it; ++it) {
        const QTreeWidgetItem *i = *it;
        int k = parts.size() - 1;
        while (i && k >= 0 && i->text(0) == parts[k]) {
            i = i->parent();
            --k;
        }
        if (k < 0)
            return *it;
    }
    return nullptr;
}

// The texts of the children of the item at path, sorted (for rows that
// come in the order the database reads them).
inline QStringList Children(QTreeWidget *t, const QString &path)
{
    QStringList out;
    if (QTreeWidgetItem *i = ItemAt(t, path))
        for (int c = 0; c < i->childCount(); ++c)
            out << i->child(c)->text(0);
    out.sort();
    return out;
}

// A click on the item at path, as the tree reports it.
inline void Click(QTreeWidget *t, const QString &path)
{
    QTreeWidgetItem *i = ItemAt(t, path);
    ASSERT_NE(i, nullptr) << path.toStdString();
    emit t->itemClicked(i, 0);
}

// A field given a text and a button clicked, and the one message that must
// show.
struct TMessageCase {
    const char *name;
    QLineEdit *field;
    const char *text;
    QPushButton *button;
    const char *message;
};
// Runs the cases: each shows exactly its message and leaves the row counts
// of the tables as they were.
inline void ExpectOnlyMessages(trv::test::ScriptedPrompts &prompts, trv::db::Database &db,
                               const std::vector<TMessageCase> &cases, const QStringList &tables)
{
    QList<int> before;
    for (const QString &t : tables)
        before << Count(db, t);
    for (const TMessageCase &c : cases) {
        prompts.shown.clear();
        c.field->setText(QString::fromUtf8(c.text));
        c.button->click();
        EXPECT_EQ(prompts.shown, QStringList{QString::fromUtf8(c.message)}) << c.name;
        for (int i = 0; i < tables.size(); ++i)
            EXPECT_EQ(Count(db, tables[i]), before[i]) << c.name << " " << tables[i].toStdString();
    }
}

} // namespace structuretest
