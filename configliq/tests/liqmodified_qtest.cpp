// The liquid-injection screen's own fields against the simulated liquid ECU,
// as an installer types and clicks them: every write that changes the ECU's
// configuration marks it modified, as the vehicle screen's writes do (the
// main window then asks to save it on exit), and the status bar's live
// temperature and pressure follow the user's units.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QtTest>
#include <cmath>

#include "ButtonImage.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "QevGrid.h"
#include "ConfigLiqInj.h"
#include "Grab.h"
#include "LiqPages.h"
#include "LiqScreenFixture.h"
#include "QevLabel.h"
#include "QevNumber.h"
#include "QevPacketData.h"
#include "Translator.h"
#include "ValueEditEx.h"
#include "iodata.h"

using namespace qevtest;

class LiqModifiedTest : public QObject, protected liqtest::LiqScreenFixture<> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init();
    void cleanup() { closeScreen(); }
    void valueEditorMarksTheConfiguration();
    void everyKindOfFieldMarksTheConfiguration_data();
    void everyKindOfFieldMarksTheConfiguration();
    void statusBarInTheUsersUnits();
};

void LiqModifiedTest::init()
{
    QLocale::setDefault(QLocale::c());
    QEV_VERIFY_READY(openScreen());
    QCoreApplication::processEvents();
    m_dm->SetTimerRefreshEnabled(false);
    m_dm->ClearModified();
}

// A value editor typed over and confirmed marks the configuration; Enter on
// the value it already holds does not.
void LiqModifiedTest::valueEditorMarksTheConfiguration()
{
    click(m_form->ButtonCambio);
    m_form->TimerDati->stop();
    TValueEditEx *giri = m_form->TabCambio->EditGiriMinPassGas;
    QVERIFY(giri->isVisible());
    click(giri);
    key(Qt::Key_Return);
    QVERIFY(!m_dm->IsModified());
    click(giri);
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("1800"));
    key(Qt::Key_Return);
    QCOMPARE(m_dm->GiriMinPassGas->GetIntValue(), 1800);
    QCOMPARE(giri->text(), QStringLiteral("1800"));
    QVERIFY(m_dm->IsModified());
}

// One field of each kind, changed from the keyboard or the mouse, marks the
// configuration modified and clears the official flag the ECU held, as a
// vehicle screen's write of the same kind does.
void LiqModifiedTest::everyKindOfFieldMarksTheConfiguration_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("clearsFlag");
    QTest::newRow("numeric edit") << "ButtonCorrezioni" << "EditTempoMortoGas" << true;
    QTest::newRow("value editor") << "ButtonCambio" << "EditGiriMinPassGas" << true;
    // The rpm signal's write marks the configuration and keeps the flag.
    QTest::newRow("list") << "ButtonCambio" << "ComboSegnaleGiri" << false;
    QTest::newRow("check box") << "ButtonBenzina" << "CheckIstantaneo" << true;
    QTest::newRow("grid cell") << "ButtonCorrezioni" << "DrawGridInjGeneralFactor" << true;
}

void LiqModifiedTest::everyKindOfFieldMarksTheConfiguration()
{
    QFETCH(QString, page);
    QFETCH(QString, field);
    QFETCH(bool, clearsFlag);
    auto *button = m_form->findChild<TButtonImage *>(page);
    QVERIFY(button);
    click(button);
    m_form->TimerDati->stop();
    QWidget *w = m_form->findChild<QWidget *>(field);
    QVERIFY(w);
    QVERIFY2(w->isVisible() && w->isEnabled(), qPrintable(field));
    QVERIFY(m_dm->SetOfficialFlag(true));
    m_dm->ClearModified();

    if (auto *edit = qobject_cast<TNumericEdit *>(w)) {
        const int now = int(edit->HeldValue());
        typeInto(edit, QString::number(now == 0 ? 1 : now - 1));
    } else if (auto *value = qobject_cast<TValueEditEx *>(w)) {
        click(value);
        key(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("1800"));
        key(Qt::Key_Return);
    } else if (auto *combo = qobject_cast<TKeyComboBox *>(w)) {
        choose(combo, combo->currentIndex() == 0 ? 1 : 0);
    } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
        const bool was = check->isChecked();
        // On its box, where a person clicks it.
        click(check, QPoint(8, check->height() / 2));
        QCOMPARE(check->isChecked(), !was);
    } else if (auto *grid = qobject_cast<TQevGrid *>(w)) {
        const QRect cell = grid->CellRect(grid->FixedCols(), grid->FixedRows());
        QTest::mouseClick(grid, Qt::LeftButton, {}, cell.center());
        QApplication::clipboard()->setText(QStringLiteral("1.35\r\n"));
        m_form->PopupMappaPopup(grid);
        m_form->MenuIncolla->trigger();
    } else {
        QFAIL("no road for this kind of field");
    }
    QVERIFY2(m_dm->IsModified(), qPrintable(field));
    QCOMPARE(m_dm->IsOfficialConfiguration(), !clearsFlag);
}

// °F and psi chosen: the reducer temperature and the gas pressure of a known
// live packet in them, with their units.
void LiqModifiedTest::statusBarInTheUsersUnits()
{
    closeScreen();
    QEV_VERIFY_READY(connectEcu());
    m_dm->SetTemperatureUnitUser(muFahrenheit);
    m_dm->SetPressureUnitUser(muPsi);
    QEV_VERIFY_READY(showScreen());
    setLiveRaw(m_dm->ValorePressione, 1210);
    setLiveRaw(m_dm->TempRid, 70);
    const QString psi = m_dm->Translator()->GetString(1032);
    QCOMPARE(m_form->RtLabelPress->text(), QStringLiteral("17.55 ") + psi);
    const double celsius = m_dm->TempRid->GetUserValue();
    QCOMPARE(m_form->RtLabelTempRid->text(), QString::number(std::lround(celsius * 1.8 + 32)) + QLatin1Char(' ') +
                                                 m_dm->Translator()->GetString(1031));
    qevtest::saveGrab(m_form.get(), QStringLiteral("liq_statusbar_psi.png"));
}

QTEST_MAIN(LiqModifiedTest)
#include "liqmodified_qtest.moc"
