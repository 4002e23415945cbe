#pragma once
// The designer's test project and its entry, for the designer's tests.
#include "actions/ActionEditors.h"
#include "app/AppEditors.h"
#include "app/frMTButtons.h"
#include "app/frMTMain.h"
#include "support/EditorHarness.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QSqlRecord>
#include <QTest>
#include <gtest/gtest.h>

namespace trv::test {

// Export 10 "Basis":
//   page Nav1 "Start" (glyph 3) with ten buttons b0..b9: b0 switches M1
//     (named after it), b1 carries a caption of its own, b2 is an
//     "EmptyButton", b4 has a caption but no target, b5 an unknown glyph;
//   page Nav2 "Tweede" (glyph "abc") with c0, c1, c2;
//   page Nav3 "Leeg" without buttons.
// Export 11 "Ander": page Q1 with buttons d1, d2. Export 12 "Niets": no pages.
class Designer : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"M1", 2, 17, 1, "SWC_4", "Relais keuken"}, {"M2", 2, 18, 1, "SWC_4", "Relais living"}};
    }
    void RegisterEditors() override
    {
        RegisterActionEditors();
        RegisterAppEditors();
    }
    static QString page(int exp, const QString &name, const QString &caption, int indexer, const QString &image)
    {
        return QStringLiteral("INSERT INTO MTNAV (MTEXPORTID, \"NAME\", SCREEN, CAPTION, INDEXER, IMAGE) VALUES (%1, '%2', '%2', "
                              "'%3', %4, '%5')")
            .arg(exp)
            .arg(name, caption)
            .arg(indexer)
            .arg(image);
    }
    // A button with its four lines; target: the member of line 1 (empty: none).
    static QStringList button(int exp, const QString &screen, const QString &name, int indexer, const QString &butcap = {},
                              const QString &target = {}, int dim = 2)
    {
        return buttonIn(QStringLiteral("MTBUT"), QStringLiteral("MTACT"), exp, screen, name, indexer, butcap, target, dim);
    }
    // The same in another pair of button and action tables.
    static QStringList buttonIn(const QString &butTable, const QString &actTable, int exp, const QString &screen,
                                const QString &name, int indexer, const QString &butcap = {}, const QString &target = {},
                                int dim = 2)
    {
        QStringList s{QStringLiteral("INSERT INTO %7 (MTEXPORTID, \"NAME\", SCREEN, BUTCAP, INDEXER, DIM) VALUES (%1, '%2', "
                                     "'%3', %4, %5, %6)")
                          .arg(exp)
                          .arg(name, screen)
                          .arg(butcap.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + butcap + QLatin1Char('\''))
                          .arg(indexer)
                          .arg(dim)
                          .arg(butTable)};
        for (int reg = 1; reg <= 4; ++reg) {
            const bool used = reg == 1 && !target.isEmpty();
            s << QStringLiteral("INSERT INTO %10 (MTEXPORTID, \"NAME\", BUTTON, SCREEN, REGISTER, ACTIONID, \"FUNCTION\", FLANK, "
                                "ON_OFF) VALUES (%1, '%2', '%3', '%4', %5, %6, %7, %8, %9)")
                     .arg(exp)
                     .arg(screen + name, name, screen)
                     .arg(reg)
                     .arg(used ? QLatin1Char('\'') + target + QLatin1Char('\'') : QStringLiteral("NULL"))
                     .arg(used ? 32 : 0)
                     .arg(used ? 1 : 0)
                     .arg(used ? -1 : 0)
                     .arg(actTable);
        }
        return s;
    }
    QStringList MoreSql() const override
    {
        QStringList s{"INSERT INTO MTEXPORT (MTEXPORTID, NAAM) VALUES (10, 'Basis')",
                      "INSERT INTO MTEXPORT (MTEXPORTID, NAAM) VALUES (11, 'Ander')",
                      "INSERT INTO MTEXPORT (MTEXPORTID, NAAM) VALUES (12, 'Niets')"};
        s << page(10, "Nav1", "Start", 0, "3") << page(10, "Nav2", "Tweede", 1, "abc") << page(10, "Nav3", "Leeg", 2, "4");
        for (int i = 0; i < 10; ++i) {
            const QString cap = i == 1 ? QStringLiteral("Eigen") : i == 2 ? QStringLiteral("EmptyButton") : i == 4 ? QStringLiteral("Zonder") : QString();
            s << button(10, "Nav1", QStringLiteral("b%1").arg(i), i, cap, i == 4 ? QString() : QStringLiteral("M1"), i == 5 ? 999 : 2);
        }
        for (int i = 0; i < 3; ++i)
            s << button(10, "Nav2", QStringLiteral("c%1").arg(i), i, {}, QStringLiteral("M2"));
        s << page(11, "Q1", "Elders", 0, "1") << button(11, "Q1", "d1", 0, {}, "M1") << button(11, "Q1", "d2", 1, {}, "M2");
        return s;
    }
    // The designer entered in the window on a screen of 1024 x 768 (its
    // tiles take mouse presses and its areas their sizes only when shown).
    void Enter()
    {
        main->resize(1024, 768);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        main->Navigation->btnTouchMob->click();
        m = Editor<TframeMTMain>(QStringLiteral("TframeMTMain"));
        f = Editor<TframeMTButtons>(QStringLiteral("TframeMTButtons"));
        ASSERT_NE(m, nullptr);
        ASSERT_NE(f, nullptr);
        m->HidePopups();
        ASSERT_EQ(m->ExportNr, 10);
        main->resize(1024, 768); // the window's own start size is the settings'
        quiet();
    }
    void ChooseExport(const QString &name)
    {
        m->cbeExportNr->setEditText(name);
        m->cbeExportNrChange();
    }
    QStringList names(const QList<TMTTile *> &tiles) const
    {
        QStringList out;
        for (TMTTile *t : tiles)
            out << t->objectName();
        return out;
    }
    QStringList column(const QString &sql, const QVariantList &v = {})
    {
        QStringList out;
        for (const QSqlRecord &r : Db().select(sql, v))
            out << r.value(0).toString();
        return out;
    }
    int count(const QString &sql, const QVariantList &v = {}) { return Db().scalar(sql, v).toInt(); }
    QString buttonsOf(const QString &screen)
    {
        return column(QStringLiteral("SELECT \"NAME\" FROM MTBUT WHERE SCREEN = ? ORDER BY INDEXER"), {screen}).join(QLatin1Char(' '));
    }
    QColor accent() const { return main->TheAccentColor; }

    TframeMTMain *m = nullptr;
    TframeMTButtons *f = nullptr;
};

} // namespace trv::test
