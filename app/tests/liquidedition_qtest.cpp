// The configuration action of an edition that configures liquid-injection
// kits (feature 0x800000 with sub-customer code 35): it opens the
// liquid-injection screen also for an ECU of another model, with the
// INIETTORI page button; any other code keeps the vehicle screen.
#include <QApplication>
#include <QCoreApplication>
#include <QtTest>
#include <memory>
#include <set>

#include "ButtonImage.h"
#include "ConfigLiqInj.h"
#include "ConfigS.h"
#include "LiqPages.h"
#include "MainWindowFixture.h"
#include "Personalisation.h"
#include "QevRegistryData.h"
#include "RealMessageBoxes.h"
#include "ValueEditEx.h"
#include "iodata.h"

namespace {

// The library's getters with chosen feature codes on and another
// sub-customer code.
struct BoundEdition {
    static inline PersGetPersDataFn library = nullptr;
    static inline std::set<QByteArray> on;
    static inline uint16_t subCustomer = 0;
    static int32_t PERS_CALL persData(const char *code)
    {
        if (on.count(QByteArray(code)))
            return 1;
        return library ? library(code) : 0;
    }
    static uint16_t PERS_CALL subCliCode() { return subCustomer; }
};

}  // namespace

class LiquidEditionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void configureActionPicksTheScreen_data();
    void configureActionPicksTheScreen();
    void liquidEditAsksToSaveOnExit();

private:
    // The edition that configures liquid-injection kits, with `subCustomer`.
    void bindLiquidEdition(TPersGetters g, int subCustomer);

    ::qevtest::MainWindowFixture<> m_fx;
    ::qevtest::MainWindowFixture<::qevtest::RealMessageBoxes> m_real;
    TPersonalisation m_edition;
    std::unique_ptr<TFormConfig> m_vehicle;
    std::unique_ptr<TFormConfigLiqInj> m_liquid;
};

void LiquidEditionTest::initTestCase()
{
    const QString why = m_fx.prepare();
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const QString realWhy = m_real.prepare();
    QVERIFY2(realWhy.isEmpty(), qPrintable(realWhy));
}

void LiquidEditionTest::bindLiquidEdition(TPersGetters g, int subCustomer)
{
    BoundEdition::library = g.GetPersData;
    BoundEdition::on = {m_fx.pers.persCode(0x800000)};
    BoundEdition::subCustomer = uint16_t(subCustomer);
    g.GetPersData = &BoundEdition::persData;
    g.GetSubCliCode = &BoundEdition::subCliCode;
    QVERIFY2(m_edition.bind(g), qPrintable(m_edition.errorString()));
    m_edition.InitPers();
    m_edition.InitPersonalisation();
}

void LiquidEditionTest::cleanup()
{
    m_liquid.reset();
    m_vehicle.reset();
    m_fx.tearDown();
    m_real.tearDown();
}

void LiquidEditionTest::configureActionPicksTheScreen_data()
{
    QTest::addColumn<int>("subCustomer");
    QTest::addColumn<bool>("liquid");
    QTest::newRow("code 35: the liquid-injection screen") << 35 << true;
    QTest::newRow("code 34: the vehicle screen") << 34 << false;
}

void LiquidEditionTest::configureActionPicksTheScreen()
{
    QFETCH(int, subCustomer);
    QFETCH(bool, liquid);
    bindLiquidEdition(m_fx.pers.getters(), subCustomer);
    m_fx.build(&m_edition);
    QVERIFY(m_fx.built);
    TStreamDati &dm = *m_fx.dm;
    TFormMain &main = *m_fx.main;
    // The simulated ECU as it answers by default: model 55.
    dm.QevRegistryData()->SetInteger(QStringLiteral("ComPort"), -7);
    m_fx.ecu.link()->SetComPort(3);
    dm.SetTimerIOEnabled(true);
    main.ActionConnetti->trigger();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(dm.GetEcuModelCode(), 55);

    // Both screens as the start-up hands them to the main window.
    m_vehicle = std::make_unique<TFormConfig>(dm, &m_fx.dialogs);
    m_vehicle->OwnerWindow = &main;
    m_vehicle->OnClosed = [&main] { main.setEnabled(true); };
    m_liquid = std::make_unique<TFormConfigLiqInj>(dm, &m_fx.dialogs);
    m_liquid->OwnerWindow = &main;
    m_liquid->OnClosed = [&main] { main.RefreshStatusPanels(); };
    m_vehicle->TranslateForm();
    m_liquid->TranslateForm();
    main.ConfigScreen = m_vehicle.get();
    main.LiquidConfigScreen = m_liquid.get();

    dm.ClearModified();
    main.ActionConfExecute();
    QWidget *opened = liquid ? static_cast<QWidget *>(m_liquid.get()) : m_vehicle.get();
    QWidget *other = liquid ? static_cast<QWidget *>(m_vehicle.get()) : m_liquid.get();
    QVERIFY(opened->isVisible());
    QVERIFY(!other->isVisible());
    QVERIFY(!main.isEnabled());
    QVERIFY(!dm.IsModified());
    if (liquid) {
        QCOMPARE(m_liquid->ActivePage(), m_liquid->Page(liq::TLiqPage::Cambio));
        QVERIFY(m_liquid->ButtonIniettori->isVisible());
        QTest::mouseClick(m_liquid->ButtonIniettori, Qt::LeftButton);
        QCOMPARE(m_liquid->ActivePage(), m_liquid->Page(liq::TLiqPage::Iniezione));
    }
    QTest::keyClick(opened, Qt::Key_Escape);
    QVERIFY(!opened->isVisible());
    QVERIFY(main.isEnabled());
}

// A value typed on the liquid-injection screen, Enter, Escape, then the
// program's exit: the real question to save the modified configuration;
// Escape on it keeps the program open, No lets it quit.
void LiquidEditionTest::liquidEditAsksToSaveOnExit()
{
    bindLiquidEdition(m_real.pers.getters(), 35);
    m_real.build(&m_edition);
    QVERIFY(m_real.built);
    TStreamDati &dm = *m_real.dm;
    TFormMain &main = *m_real.main;
    dm.QevRegistryData()->SetInteger(QStringLiteral("ComPort"), -7);
    m_real.ecu.link()->SetComPort(3);
    // A liquid-injection ECU.
    QVERIFY(m_real.ecu.setSwitch("model", QStringLiteral("99")));
    dm.SetTimerIOEnabled(true);
    main.ActionConnetti->trigger();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(dm.GetEcuModelCode(), 99);
    m_liquid = std::make_unique<TFormConfigLiqInj>(dm, &m_real.dialogs);
    m_liquid->OwnerWindow = &main;
    m_liquid->OnClosed = [&main] { main.RefreshStatusPanels(); };
    m_liquid->TranslateForm();
    main.LiquidConfigScreen = m_liquid.get();
    dm.ClearModified();
    m_real.dialogs.texts.clear();
    main.ActionConfExecute();
    QVERIFY(m_liquid->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(m_liquid.get()));
    QApplication::setActiveWindow(m_liquid.get());
    QVERIFY(QTest::qWaitForWindowActive(m_liquid.get()));

    TValueEditEx *giri = m_liquid->TabCambio->EditGiriMinPassGas;
    QVERIFY(giri->isVisible());
    // The screen's first tick fills it, on the screen's real timer: the bound
    // only ends a screen that never ticks, however loaded the machine.
    QTRY_VERIFY_WITH_TIMEOUT(!giri->text().isEmpty(), 60000);
    QTest::mouseClick(giri, Qt::LeftButton);
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1800"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dm.GiriMinPassGas->GetIntValue(), 1800);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!m_liquid->isVisible());
    QVERIFY(m_real.dialogs.texts.isEmpty());

    m_real.dialogs.answers = {QMessageBox::Cancel};
    QVERIFY(!main.close());
    QCOMPARE(m_real.dialogs.texts, QStringList{main.MainTexts.Text(51)});
    QVERIFY(main.isVisible());
    m_real.dialogs.answers = {QMessageBox::No};
    QVERIFY(main.close());
    QCOMPARE(m_real.dialogs.texts.size(), 2);
    QVERIFY2(m_real.dialogs.failures.isEmpty(), qPrintable(m_real.dialogs.failures.join(QLatin1String("; "))));
}

QTEST_MAIN(LiquidEditionTest)
#include "liquidedition_qtest.moc"
