// The configuration screen's layout by ECU model and its show, close, keys
// and grid fitting, over the data module and the default edition (offscreen).
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "ButtonImage.h"
#include "Clock.h"
#include "ConfigPageBase.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "FormConfigFixture.h"
#include "KeyComboBox.h"
#include "LibraryLoader.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevDrawGrid.h"
#include "TabFlexFuel.h"
#include "iodata.h"

class ConfigLayoutTest : public QObject, protected qevtest::FormConfigFixture<qevtest::TTestDataModule> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void lambdaButtonByModel();
    void repeatedShowingKeepsPositions();
    void showLoadsCheckBoxesUnderTheGuard();
    void closeRestoresPollAndTimer();
    void escapeDuringTemperatureEditAsks();
    void escapeClosesFromWhereverTheFocusIs_data();
    void escapeClosesFromWhereverTheFocusIs();
    void openListKeepsItsEscape();
    void rulesShowAgainForTheNextEcu();
    void editionSixNarrowsTheChangeoverDelay();
    void shownInjectionModeIsWhatTheComboTook();
    void gridFit_data();
    void gridFit();

private:
};

void ConfigLayoutTest::lambdaButtonByModel()
{
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    QList<int> designed;
    for (TButtonImage *b : form.PageButtons())
        designed << b->y();
    auto tops = [&form] {
        QList<int> t;
        for (TButtonImage *b : form.PageButtons())
            t << b->y();
        return t;
    };
    const int sensori = form.ButtonSensori->y();

    const struct {
        int model;
        bool lambda;
    } openings[] = {{93, false}, {93, false}, {50, true}, {53, true}, {93, false}, {94, true}};
    for (const auto &o : openings) {
        dm->setModel(o.model);
        form.show();
        QCOMPARE(form.ButtonLambda->isHidden(), !o.lambda);
        QCOMPARE(form.ButtonSensori->y(), o.lambda ? sensori : sensori - 60);
        QCOMPARE(form.ButtonVariatore->isVisible(), true);
        QCOMPARE(form.ButtonEmissioni->isEnabled(), o.model != 50);
        if (o.lambda)
            QCOMPARE(tops(), designed);
        QVERIFY(form.close());
    }
}

void ConfigLayoutTest::repeatedShowingKeepsPositions()
{
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    dm->setModel(53);
    // What the layout moves: the page buttons, the pages it arranges, the
    // injector name over its combo.
    auto geometries = [&form] {
        QList<QRect> g;
        for (TButtonImage *b : form.PageButtons())
            g << b->geometry();
        for (TConfigPage page : {TConfigPage::Emissioni, TConfigPage::Correzioni, TConfigPage::AutoTar,
                                 TConfigPage::Benzina, TConfigPage::KCoefficienti, TConfigPage::FiltroBenzina})
            for (QWidget *w : form.Page(page)->findChildren<QWidget *>())
                g << w->geometry();
        for (const char *name : {"EditNameIniettore", "ShapeNameIniettore", "PanelTempiSviluppo"})
            if (auto *w = form.findChild<QWidget *>(QString::fromLatin1(name)))
                g << w->geometry();
        return g;
    };
    form.show();
    const QList<QRect> first = geometries();
    QVERIFY(form.close());
    form.show();
    QCOMPARE(geometries(), first);
    // The EMISSIONI stack keeps its designed gap with the delay map in it.
    auto *map = form.findChild<QWidget *>(QStringLiteral("PanelMappaEmissioni"));
    auto *delay = form.findChild<QWidget *>(QStringLiteral("PanelMappaDelay"));
    auto *param = form.findChild<QWidget *>(QStringLiteral("PanelParamEmissioni"));
    auto *obd = form.findChild<QWidget *>(QStringLiteral("PanelObdLambda"));
    const int gap = obd->y() - param->geometry().bottom() - 1;
    QCOMPARE(delay->y() - map->geometry().bottom() - 1, gap);
    QCOMPARE(param->y() - delay->geometry().bottom() - 1, gap);
    QVERIFY(obd->geometry().bottom() < TConfigPageBase::DesignHeight);
    QVERIFY(!delay->isHidden());
    QVERIFY(form.close());
}

void ConfigLayoutTest::showLoadsCheckBoxesUnderTheGuard()
{
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    QList<bool> guardAtToggle;
    for (auto *b : form.findChildren<QAbstractButton *>())
        if (b->objectName().startsWith(QLatin1String("Check")))
            connect(b, &QAbstractButton::toggled, &form, [&] { guardAtToggle << form.State.FillingControls; });
    // Every check box the showing loads starts the other way round.
    for (const char *name :
         {"CheckAdattativita", "CheckTagliaExtraIniettate", "CheckAzzeraErroriObd", "CheckAzzeraBlackListObd"}) {
        auto *b = form.findChild<QAbstractButton *>(QString::fromLatin1(name));
        QVERIFY2(b, name);
        b->blockSignals(true);
        b->setChecked(true);
        b->blockSignals(false);
    }
    form.show();
    QVERIFY(!guardAtToggle.isEmpty());
    QVERIFY(!guardAtToggle.contains(false));
    QVERIFY(!form.State.FillingControls);
    QVERIFY(form.close());
}

void ConfigLayoutTest::closeRestoresPollAndTimer()
{
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    int closed = 0;
    form.OnClosed = [&closed] { ++closed; };
    const uint32_t identification = uint32_t(m_pers.paramCodes().ParamCodeTable[0]) | 0x14100;
    for (TConfigPage page : {TConfigPage::Cambio, TConfigPage::KCoefficienti, TConfigPage::Emissioni}) {
        form.show();
        QCOMPARE(dm->PollDescriptor(), 1u);
        QVERIFY(!dm->IsTimerIOEnabled());
        QVERIFY(form.TimerDati->isActive());
        QCOMPARE(form.ActivePage(), form.Page(TConfigPage::Cambio));
        form.SetActivePage(page);
        QVERIFY(form.close());
        QCOMPARE(dm->PollDescriptor(), identification);
        QVERIFY(dm->IsTimerIOEnabled());
        QVERIFY(!form.TimerDati->isActive());
    }
    QCOMPARE(closed, 3);
}

void ConfigLayoutTest::escapeDuringTemperatureEditAsks()
{
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    form.show();
    form.SetActivePage(TConfigPage::Temp);
    form.State.TempSensorEditing = true;
    m_dialogs.boxes.clear();
    m_dialogs.queueAnswer(qev::BtnNo);
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(form.isVisible());
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].icon, qev::MsgIcon::Question);
    QCOMPARE(m_dialogs.boxes[0].buttons, qev::BtnYes | qev::BtnNo);
    QCOMPARE(m_dialogs.boxes[0].text, form.MessageText(300));
    QVERIFY(form.TimerDati->isActive());

    m_dialogs.queueAnswer(qev::BtnYes);
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(m_dialogs.boxes.size(), 2);

    // Another page closes without a question (the edit's end, which the
    // parameters button runs, clears the flag first).
    form.State.TempSensorEditing = false;
    form.show();
    form.State.TempSensorEditing = true;
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(m_dialogs.boxes.size(), 2);
}

// Escape closes the screen whatever has the focus, the map grids included;
// during an engine-temperature edit it asks first.
void ConfigLayoutTest::escapeClosesFromWhereverTheFocusIs_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    QTest::newRow("MAPPA grid") << int(TConfigPage::KCoefficienti) << "DrawGridK";
    QTest::newRow("CAMBIO edit") << int(TConfigPage::Cambio) << "EditRiduttore";
    QTest::newRow("CORREZIONI grid") << int(TConfigPage::Correzioni) << "DrawGridPressDiff";
    QTest::newRow("TEMP grid during its edit, asked") << int(TConfigPage::Temp) << "DrawGridTemp";
}

void ConfigLayoutTest::escapeClosesFromWhereverTheFocusIs()
{
    QFETCH(int, page);
    QFETCH(QString, focus);
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    form.show();
    QApplication::setActiveWindow(&form);
    form.SetActivePage(TConfigPage(page));
    auto *target = form.findChild<QWidget *>(focus);
    const bool asks = TConfigPage(page) == TConfigPage::Temp;
    if (asks && target)
        target->show();  // the engine-temperature edit shows its grid
    QVERIFY(target && target->isVisible());
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(target->width() / 2, target->height() / 2));
    QTRY_COMPARE(QApplication::focusWidget(), target);
    form.State.TempSensorEditing = asks;
    m_dialogs.boxes.clear();
    if (asks) {
        m_dialogs.queueAnswer(qev::BtnNo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(form.isVisible());
        QCOMPARE(m_dialogs.boxes.size(), 1);
        QCOMPARE(m_dialogs.boxes[0].text, form.MessageText(300));
        m_dialogs.queueAnswer(qev::BtnYes);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(m_dialogs.boxes.size(), asks ? 2 : 0);
}

// An open list takes Escape for itself: it closes, the screen stays.
void ConfigLayoutTest::openListKeepsItsEscape()
{
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    form.show();
    QApplication::setActiveWindow(&form);
    form.SetActivePage(TConfigPage::Cambio);
    auto *combo = form.findChild<TKeyComboBox *>(QStringLiteral("ComboCambio"));
    QVERIFY(combo && combo->isVisible());
    QTest::mouseClick(combo, Qt::LeftButton);
    QTRY_VERIFY(combo->DroppedDown());
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    QTRY_VERIFY(!combo->DroppedDown());
    QVERIFY(form.isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

// One screen serves every ECU of the session: what model 50 hides comes
// back for the next model 55; FLEX FUEL's page follows the ECU.
void ConfigLayoutTest::rulesShowAgainForTheNextEcu()
{
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    const char *const secondProbe[] = {"LabelTipoSonda2", "ComboSonda2", "RtLabelLambda2", "RadioContributoAltiGiri"};
    const struct {
        int model;
        bool flexFuel;
    } openings[] = {{55, true}, {50, false}, {55, false}, {55, true}};
    for (const auto &o : openings) {
        dm->setModel(o.model);
        dm->SetParamAvailable(181, o.flexFuel);
        form.show();
        for (const char *name : secondProbe) {
            auto *w = form.findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY2(w, name);
            QVERIFY2(w->isHidden() == (o.model == 50), name);
        }
        QCOMPARE(TFormConfig::IsTabVisible(form.TabFlexFuel), o.flexFuel);
        QVERIFY(form.close());
    }
}

// Edition 6 with feature 0x2000: the changeover delay starts at 15.
void ConfigLayoutTest::editionSixNarrowsTheChangeoverDelay()
{
    // The editions feature, edition code 6, and feature 0x2000.
    TPersonalisation six;
    QVERIFY(qevtest::TEditionOverride::bind(m_pers, six, {0x800000, 0x2000}, 6));
    QVERIFY(six.IsPersFeatureEnabled(six.persCode(0x2000)));
    auto dm = makeDataModule(&six);
    TFormConfig form(*dm, &m_dialogs);
    form.show();
    auto *delay = form.findChild<TNumericEdit *>(QStringLiteral("EditRitMin"));
    QVERIFY(delay);
    QCOMPARE(delay->MinValue(), 15.0);
    QVERIFY(delay->MaxValue() >= 255.0);
    QVERIFY(form.close());
}

// The injection mode shown is the combo box's own index; -1 when the list
// has no item for the ECU's mode.
void ConfigLayoutTest::shownInjectionModeIsWhatTheComboTook()
{
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    form.show();
    auto *combo = form.findChild<QComboBox *>(QStringLiteral("ComboFullGroup"));
    QVERIFY(combo);
    QCOMPARE(form.ShownInjectionMode, combo->currentIndex());
    QVERIFY(form.close());
}

void ConfigLayoutTest::gridFit_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("testLeft");
    QTest::newRow("800") << 800 << 30;
    QTest::newRow("1024") << 1024 << 38;
}

void ConfigLayoutTest::gridFit()
{
    QFETCH(int, width);
    QFETCH(int, testLeft);
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    form.resize(width, form.height());
    form.FormResize();
    auto grid = [&form](const char *name) { return form.findChild<QevDrawGrid *>(QString::fromLatin1(name)); };
    QCOMPARE(grid("DrawGridTest")->x(), testLeft);

    // The client area is whole cells, each with its grid line after it, so no
    // last column or row is cut: as wide as the columns and as high as the
    // rows, with less than a pixel a column or a row to spare.
    auto wholeCells = [](QevDrawGrid *g) {
        int w = 0, h = 0;
        for (int c = 0; c < g->ColCount(); ++c)
            w += g->ColWidth(c) + g->GridLineWidth();
        for (int r = 0; r < g->RowCount(); ++r)
            h += g->RowHeight(r) + g->GridLineWidth();
        return g->ClientWidth() >= w && g->ClientWidth() - w < g->ColCount() && g->ClientHeight() >= h &&
               g->ClientHeight() - h < g->RowCount();
    };
    QevDrawGrid *emissions = grid("DrawGridEmissioni");
    QCOMPARE(emissions->ColCount(), 13);
    QCOMPARE(emissions->RowCount(), 5);
    QevDrawGrid *filter = grid("DrawGridFiltro");
    QCOMPARE(filter->ColCount(), dm->GetKMapColCount() + 1);
    // The K map: axis column up to the corner caption, the rest shared.
    QevDrawGrid *k = grid("DrawGridK");
    QCOMPARE(k->ColCount(), dm->GetKMapColCount() + 1);
    QCOMPARE(k->ColWidth(0), form.PanelLabelMappa->x() + form.PanelLabelMappa->width() - k->x());
    for (const char *name : {"DrawGridEmissioni", "DrawGridDelay", "DrawGridAnticipo", "DrawGridDifMaxLevel",
                             "DrawGridFiltro", "DrawGridK", "DrawGridTempGas", "DrawGridPressDiff",
                             "DrawGridKAutocal", "DrawGridDiffK"})
        QVERIFY2(wholeCells(grid(name)), name);
    // The variator map's rows are as high as the temperature cell picture.
    for (const char *name : {"ImageFixedTemp", "ImageSelTemp", "PanelLMH"})
        QVERIFY2(form.findChild<QWidget *>(QString::fromLatin1(name)), name);
    auto *cell = form.findChild<QWidget *>(QStringLiteral("ImageCellTemp"));
    QVERIFY(cell && cell->isHidden());
    QevDrawGrid *variator = grid("DrawGridVariatore");
    QCOMPARE(variator->ClientHeight(), variator->RowCount() * cell->height());
    // The autocalibration page's K maps take the K map's size.
    for (const char *name : {"DrawGridKAutocal", "DrawGridDiffK"}) {
        QCOMPARE(grid(name)->ColCount(), dm->GetKMapColCount() + 1);
        QCOMPARE(grid(name)->RowCount(), dm->GetKMapRowCount() + 1);
    }
    // The one-row tables lie under the emissions map.
    QCOMPARE(grid("DrawGridDifMaxLevel")->y(), emissions->y() + emissions->height());
    // Every grid of the pages stays inside its panel.
    for (QevDrawGrid *g : form.findChildren<QevDrawGrid *>()) {
        if (g->isHidden() || !g->parentWidget() || !qobject_cast<TConfigPageBase *>(g->parentWidget()->parentWidget()))
            continue;
        QVERIFY2(g->parentWidget()->rect().contains(g->geometry()), qPrintable(g->objectName()));
    }
}

QTEST_MAIN(ConfigLayoutTest)
#include "configlayout_qtest.moc"
