// Rows of ECU writes on the vehicle screen (map cells, a grid over two
// parameters, a value split over two parameters) against the simulated ECU,
// driven with the mouse and keys: the ECU refusing the row's first write or
// a later one, the row stops there, the refusal is told and the screen shows
// what the ECU holds.
#include <QApplication>
#include <QLocale>
#include <QtTest>
#include <functional>
#include <utility>
#include <vector>

#include "ConfigS.h"
#include "FormConfigFixture.h"
#include "ModMappa.h"
#include "NumericEdit.h"
#include "QevDrawGrid.h"
#include "TabCambio.h"
#include "TabEmissioni.h"
#include "WriteRow.h"

class RefusedRowsTest : public QObject, protected qevtest::FormConfigFixture<> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(openFormOverEcu()); }
    void init() { QVERIFY(readyForm()); }
    void rowStopsAtTheFirstRefusal_data();
    void rowStopsAtTheFirstRefusal();

private:
    // The ECU's elements of the parameters a road writes.
    std::vector<int32_t> ecuValues(const std::vector<std::pair<int, int>> &items) const
    {
        std::vector<int32_t> v;
        for (const auto &[code, count] : items)
            for (int i = 0; i < count; ++i)
                v.push_back(m_ecu.peek(code, i));
        return v;
    }
    // Cells (c1, r1) to (c2, r2) selected with the mouse, the next cell-change
    // dialog answered with `text`, Enter on the grid.
    void editCells(QevDrawGrid *g, int c1, int r1, int c2, int r2, const QString &text)
    {
        QTest::mouseClick(g, Qt::LeftButton, {}, g->CellRect(c1, r1).center());
        QTest::mouseClick(g, Qt::LeftButton, Qt::ShiftModifier, g->CellRect(c2, r2).center());
        qevtest::answerCellChange(form(), text);
        QTest::keyClick(g, Qt::Key_Return);
    }
};

void RefusedRowsTest::rowStopsAtTheFirstRefusal_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<int>("written");  // the ECU's elements changed before the refusal
    QTest::newRow("K map cells, the first refused") << "K map" << "84" << 0;
    QTest::newRow("lambda references and emissions map, the first refused") << "emissions" << "130" << 0;
    QTest::newRow("lambda references and emissions map, a later one refused") << "emissions" << "112" << 2;
    QTest::newRow("rpm delay low and high byte, the first refused") << "rpm delay" << "17" << 0;
    QTest::newRow("rpm delay low and high byte, a later one refused") << "rpm delay" << "178" << 1;
}

void RefusedRowsTest::rowStopsAtTheFirstRefusal()
{
    QFETCH(QString, road);
    QFETCH(QString, refused);
    QFETCH(int, written);
    std::vector<std::pair<int, int>> items;
    std::function<void()> act;
    if (road == QLatin1String("K map")) {
        showPage(TConfigPage::KCoefficienti);
        QevDrawGrid *g = form().KMapGrid();
        QVERIFY(g && g->isVisible());
        items = {{84, 12 * 12}};
        const int v = m_dm->GetKMapCell(0, 0) == 77 ? 78 : 77;
        act = [=] { editCells(g, 1, 1, 2, 2, QString::number(v)); };
    } else if (road == QLatin1String("emissions")) {
        showPage(TConfigPage::Emissioni);
        QevDrawGrid *g = form().TabEmissioni->DrawGridEmissioni;
        QVERIFY(g->isVisible());
        items = {{130, 12}, {112, 36}};
        const bool integer = m_dm->GetLambdaTypeBit7();
        const QString volts = QStringLiteral("2.1").replace(QLatin1Char('.'), QLocale().decimalPoint());
        const QString text = integer ? QStringLiteral("21") : volts;
        act = [=] { editCells(g, 1, 1, 2, 2, text); };
    } else {
        showPage(TConfigPage::Cambio);
        TNumericEdit *e = form().TabCambio->EditRitMin;
        if (!e->isVisible()) {  // its group shows with a changeover on thresholds
            QVERIFY(m_dm->SetChangeoverMode(0));
            form().TabCambio->TabShow();
        }
        QVERIFY(e->isVisible());
        items = {{17, 1}, {178, 1}};
        // The image as the ECU holds it (a read of the configuration).
        for (int code : {17, 178})
            QVERIFY(m_dm->SetRawValue(code, 0, m_ecu.peek(code)));
        QVERIFY(m_dm->GetParamValue(178) != 1 || m_dm->GetParamValue(17) != 44);
        act = [=] { typeInto(e, QStringLiteral("300")); };
    }
    const auto before = ecuValues(items);
    m_dialogs.boxes.clear();
    QVERIFY(m_ecu.setSwitch("refuse_write", refused));
    act();
    QVERIFY(m_ecu.setSwitch("refuse_write", ""));
    m_form->TimerDati->stop();
    const auto after = ecuValues(items);
    int changed = 0;
    for (size_t k = 0; k < before.size(); ++k)
        changed += before[k] != after[k] ? 1 : 0;
    QCOMPARE(changed, written);
    QVERIFY(!m_dialogs.boxes.isEmpty());
    QCOMPARE(m_dialogs.boxes.last().text, WriteRefusedText(*m_dm));
    QCOMPARE(m_dialogs.boxes.last().icon, qev::MsgIcon::Error);
    QVERIFY(!m_dialogs.busy());
    QVERIFY(!QApplication::activeModalWidget());
    if (road == QLatin1String("rpm delay")) {
        const int shown = form().TabCambio->EditRitMin->GetIntValue();
        QCOMPARE(shown, m_ecu.peek(17) + m_ecu.peek(178) * 256);
    }
}

QTEST_MAIN(RefusedRowsTest)
#include "refusedrows_qtest.moc"
