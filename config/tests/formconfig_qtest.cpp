// Construction of the configuration screen over the real data module and the
// default edition (offscreen): components, bindings, grids, look, zoom, place.
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "ButtonImage.h"
#include "Clock.h"
#include "ConfigBindings.h"
#include "ConfigPageBase.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "FormConfigFixture.h"
#include "KMapUndo.h"
#include "LibraryLoader.h"
#include "ModMappa.h"
#include "NumericEdit.h"
#include "Personalisation.h"
#include "QevDrawGrid.h"
#include "QevRegistryData.h"
#include "Shape.h"
#include "WidgetZoom.h"
#include "iodata.h"

namespace {

// The skin's resources of a fake edition: counted; only picture 63 exists.
int g_resourceCalls = 0;
// Filled by skinOfAnEdition before the skinned form asks for it. It has static storage because
// fakeResource hands out a pointer into its buffer: changing the array while a reader still holds
// that pointer would leave it dangling.
QByteArray g_png63;
const unsigned char *PERS_CALL fakeResource(const char *type, int32_t id, uint32_t *size)
{
    // Counted before the lookup, so a request for a missing picture counts too. The tests use the
    // counter to tell whether the form asked for resources, not whether it got them.
    ++g_resourceCalls;
    if (QByteArray(type) == "PNG" && id == 63) {
        *size = uint32_t(g_png63.size());
        return reinterpret_cast<const unsigned char *>(g_png63.constData());
    }
    *size = 0;
    // A missing resource is answered with size 0 and a null pointer together.
    return nullptr;
}
// Blue is in the high byte and red in the low one: 0x4080FF is blue 0x40, green 0x80, red 0xFF, as
// skinOfAnEdition checks channel by channel.
uint32_t PERS_CALL skinColour() { return 0x4080FF; }

}  // namespace

// The slots that need a screen build a data module and a form of their own as locals. The module
// is declared first, since the form takes it by reference and must be destroyed before it. The
// forms are never shown here, so the checks read properties and geometry, not pixels.
class FormConfigTest : public QObject, protected qevtest::FormConfigFixture<> {
    Q_OBJECT
private slots:
    // When this check fails Qt Test runs none of the slots below, so they may rely on the edition
    // being ready.
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void designLook();
    void bindingTable();
    void adaptiveGridFollowsTheKMap_data();
    void adaptiveGridFollowsTheKMap();
    void skinOfAnEdition();
    void zoomScalesTheScreen();
    void zoomClamp_data();
    void zoomClamp();
    void placeInWorkArea_data();
    void placeInWorkArea();
    void zoomFitsTheWorkArea_data();
    void zoomFitsTheWorkArea();
    void undoHistoryKeepsEightStepsOfValues();
    void pageButtonsOpenTheirPages();
};

void FormConfigTest::designLook()
{
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    QCOMPARE(form.objectName(), QStringLiteral("FormConfig"));
    // Blue is the high byte: 0x26 blue, 0x1F green, 0xE1 red, the three parts checked next.
    QCOMPARE(form.InterfaceColour, 0x261FE1u);
    QCOMPARE(form.InterfaceColourRed, 0xE1);
    QCOMPARE(form.InterfaceColourGreen, 0x1F);
    QCOMPARE(form.InterfaceColourBlue, 0x26);
    QCOMPARE(form.MessageTexts.size(), 83);
    QCOMPARE(form.PageControl->count(), 18);  // the seventeen pages and the blank before the first showing
    QVERIFY(form.ActivePage() == nullptr);
    QVERIFY(form.TimerDati->interval() == 50 && !form.TimerDati->isActive());
    QVERIFY(form.ButtonCambio->Selected());
    QCOMPARE(form.SavedLowGasReturnTime, -1);
    QCOMPARE(form.KMapMultiEditMode, 1);
    QCOMPARE(form.MarkerRedrawCounter, 50);
    QCOMPARE(form.OperatingPointCells.VariatorRow.live, -1);
    QVERIFY(form.CellChangeDialog && !form.CellChangeDialog->isVisible());

    // In the order of TConfigPage, because the loop below casts the index to it. A page added to
    // the enumeration needs its name here at the same place.
    const char *pages[] = {"TabCambio",     "TabLambda",        "TabEmissioni",  "TabSensore",      "TabVariatore",
                           "TabPressione",  "TabTemp",          "TabKCoefficienti", "TabFlexFuel",  "TabCorrezioni",
                           "TabBenzina",    "TabFiltroBenzina", "TabIniezione",  "TabTaratura",     "TabAutoTar",
                           "TabTest",       "TabAutocalibrazione"};
    for (int i = 0; i < kConfigPageCount; ++i)
        QCOMPARE(form.Page(TConfigPage(i))->objectName(), QString::fromLatin1(pages[i]));

    // Page buttons: name, tag, top as designed, shown or hidden.
    const struct {
        // The tag is not the position: ButtonCorrezioni (7) stands above ButtonEmissioni (6). The
        // tops hold at 100 % zoom.
        const char *name;
        int tag, top;
        bool shown;
    } buttons[] = {{"ButtonCambio", 0, 5, true},        {"ButtonLambda", 1, 65, true},
                   {"ButtonSensori", 2, 125, true},      {"ButtonMappa", 3, 185, true},
                   {"ButtonBenzina", 4, 245, true},      {"ButtonModifica", 5, 305, true},
                   {"ButtonCorrezioni", 7, 366, true},   {"ButtonEmissioni", 6, 426, false},
                   {"ButtonTaratura", 8, 485, false},    {"ButtonAutocalibrazione", 10, 514, false},
                   {"ButtonVariatore", 9, 545, false}};
    for (const auto &b : buttons) {
        auto *button = form.findChild<TButtonImage *>(QString::fromLatin1(b.name));
        QVERIFY2(button, b.name);
        QCOMPARE(button->property("Tag").toInt(), b.tag);
        QCOMPARE(button->y(), b.top);
        // The form is not shown, so isVisible() would be false for all of them. isVisibleTo()
        // tells whether the button would appear once the form does.
        QCOMPARE(button->isVisibleTo(&form), b.shown);
    }
    // Looked up by object name, so renaming one of these objects fails here even if its member
    // still compiles.
    for (const char *name : {"PanelButton", "PanelBarra", "PopupMenuGrid", "MenuCopia", "MenuIncolla",
                             "MenuEstendiRadialmenteSelezioneMappa", "MenuEstendiRigaSelezioneMappa",
                             "MenuEstendiColonnaSelezioneMappa", "MenuUndoMappa", "PopupPetrolRpmMap",
                             "MenuPetrolCopy", "MenuPetrolPaste", "PopupMenuMappeAutocal", "MenuCopiaMappaAutocal",
                             "BalloonHint", "ScopeActionList", "ConfigActionList", "ActionAddMarker",
                             "ActionOverlayPanels", "ShapeReal0", "ShapeReal3", "PanelStato", "PanelTps",
                             "PaneLambda", "PanelTemp", "PanelArr", "TimerDati"})
        QVERIFY2(form.findChild<QObject *>(QString::fromLatin1(name)), name);

    // Grids as the constructor sizes them.
    const struct {
        // The counts include headers: DrawGridK's 13 x 13 is a header row and a header column
        // around 12 x 12 map cells, grid cell (1, 1) being map cell (0, 0).
        const char *name;
        int cols, rows;
    } grids[] = {{"DrawGridK", 13, 13},      {"DrawGridKAutocal", 13, 13},    {"DrawGridEmissioni", 13, 2},
                 {"DrawGridAnticipo", 13, 1}, {"DrawGridDifMaxLevel", 13, 1}, {"DrawGridVariatore", 9, 6},
                 {"DrawGridTemp", 4, 31},     {"DrawGridPressDiff", 15, 2},   {"DrawGridTest", 11, 3}};
    for (const auto &g : grids) {
        auto *grid = form.findChild<QevDrawGrid *>(QString::fromLatin1(g.name));
        QVERIFY2(grid, g.name);
        QCOMPARE(grid->ColCount(), g.cols);
        QCOMPARE(grid->RowCount(), g.rows);
    }
    auto *k = form.findChild<QevDrawGrid *>(QStringLiteral("DrawGridK"));
    auto *adatta = form.findChild<QevDrawGrid *>(QStringLiteral("DrawGridAdatta"));
    // pos() is relative to the parent, so the two grids share one place on the page only while
    // they also share a parent.
    QCOMPARE(adatta->pos(), k->pos());

    // The back shapes keep the design colour.
    auto *edit = form.findChild<TNumericEdit *>(QStringLiteral("EditGiriCambio"));
    // The same colour as 0x261FE1 above, with red first as QColor takes it.
    QCOMPARE(edit->BackShape()->BrushColor(), QColor(0xE1, 0x1F, 0x26));
}

void FormConfigTest::bindingTable()
{
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    // Counts the rows tied to a parameter, those with a data code of 0 or more. For the others the
    // limits are not compared.
    int bound = 0;
    for (const TEditBinding &b : ConfigEditBindings()) {
        auto *e = form.findChild<TNumericEdit *>(QString::fromLatin1(b.name));
        QVERIFY2(e, b.name);
        // The edit must also sit on the page its row names; finding it somewhere in the form is
        // not enough.
        QVERIFY2(form.Page(b.page)->isAncestorOf(e), b.name);
        QCOMPARE(e->DataCode(), b.dataCode);
        QCOMPARE(e->DataIndex(), b.dataIndex);
        QCOMPARE(e->Precision(), b.precision);
        if (b.dataCode >= 0) {
            ++bound;
            QCOMPARE(e->MinValue(), b.minValue);
            QCOMPARE(e->MaxValue(), b.maxValue);
        }
        // An edit without a unit label counts as an empty text, so its row's unit must give an
        // empty text as well.
        const QString unit = e->UnitLabel() ? e->UnitLabel()->text() : QString();
        QCOMPARE(unit, QString::fromUtf8(EditUnitText(b.unit)));
        QCOMPARE(e->MeasureUnitEnable(), b.unit == TEditUnit::CelsiusConverted);
    }
    // The loop checks just the rows it finds, so a row dropped from the table would go unnoticed
    // without this total. It changes with each parameter bound or unbound.
    QCOMPARE(bound, 66);
    // Spot checks against the design: scalar and element writes.
    QCOMPARE(form.findChild<TNumericEdit *>(QStringLiteral("EditCorrenteCutoff"))->DataIndex(), -1);
    // Index 0 is the first element of an array; -1, as on the line above, marks a scalar.
    QCOMPARE(form.findChild<TNumericEdit *>(QStringLiteral("EditTempoMassimaCorrente"))->DataIndex(), 0);
    QCOMPARE(form.findChild<TNumericEdit *>(QStringLiteral("EditLivEmulStabilizzato"))->DataIndex(), 1);
    QCOMPARE(form.findChild<TNumericEdit *>(QStringLiteral("EditGiriCambio"))->Precision(), 50.0);
}

void FormConfigTest::adaptiveGridFollowsTheKMap_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("gridCols");
    // The expected widths follow cols / 2 + 1 in whole numbers: 12 / 2 + 1 = 7 and 11 / 2 + 1 = 6,
    // the odd column adding none.
    QTest::newRow("12 columns") << 12 << 12 << 7;
    QTest::newRow("11 columns") << 10 << 11 << 6;
}

void FormConfigTest::adaptiveGridFollowsTheKMap()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, gridCols);
    auto dm = makeDataModule();
    // Before the form is made, because its constructor sizes the grids from the map.
    QVERIFY(dm->SetKMapSize(rows, cols));
    TFormConfig form(*dm, &m_dialogs);
    auto *adatta = form.findChild<QevDrawGrid *>(QStringLiteral("DrawGridAdatta"));
    QCOMPARE(adatta->ColCount(), gridCols);
    QCOMPARE(adatta->RowCount(), rows + 1);
}

void FormConfigTest::skinOfAnEdition()
{
    // Without a skin no resource is asked for.
    TPersGetters getters = m_pers.getters();
    // The rest of the getters stay those of the prepared edition, so the fake differs from it in
    // its resources alone.
    getters.GetResourceData = fakeResource;
    TPersonalisation plain;
    QVERIFY(plain.bind(getters));
    g_resourceCalls = 0;
    {
        auto dm = makeDataModule(&plain);
        // Taken after the data module is made, so that requests of its own would not be held
        // against the form.
        const int before = g_resourceCalls;
        TFormConfig form(*dm, &m_dialogs);
        QCOMPARE(g_resourceCalls, before);
    }

    // With a colour: pictures loaded (a missing one keeps the design look),
    // back shapes in the colour, the three kept edits in the design colour.
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(Qt::green);
    // The buffer writes the PNG straight into g_png63, where fakeResource finds it. The picture's
    // size and colour are not checked, only that it loads.
    QBuffer buf(&g_png63);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    // Both editions serve the same fake resources; the colour getter is the one that differs, and
    // it is what makes the form ask for pictures.
    getters.GetDefInterColor = skinColour;
    TPersonalisation skinned;
    QVERIFY(skinned.bind(getters));
    auto dm = makeDataModule(&skinned);
    // Zeroed once the module exists, so the count checked below comes from the form's constructor.
    g_resourceCalls = 0;
    TFormConfig form(*dm, &m_dialogs);
    QVERIFY(g_resourceCalls > 0);
    QCOMPARE(form.InterfaceColour, 0x4080FFu);
    QCOMPARE(form.InterfaceColourRed, 0xFF);
    QCOMPARE(form.InterfaceColourGreen, 0x80);
    QCOMPARE(form.InterfaceColourBlue, 0x40);
    QVERIFY(!form.ButtonLambda->PictureNotSelected().isNull());
    QVERIFY(form.ButtonLambda->PictureSelected().isNull());  // picture 64 missing: design look kept
    const QColor skin(0xFF, 0x80, 0x40);
    QCOMPARE(form.findChild<TNumericEdit *>(QStringLiteral("EditGiriCambio"))->BackShape()->BrushColor(), skin);
    // One of the three kept edits: the skin must leave its back shape in the design colour.
    QCOMPARE(form.findChild<TNumericEdit *>(QStringLiteral("EditMinUgelli"))->BackShape()->BrushColor(),
             QColor(0xE1, 0x1F, 0x26));
    QCOMPARE(form.ShapeReal0->PenColor(), skin);
    // Unit labels on the skinned shapes stay white, readable on the colour.
    int units = 0;
    for (TNumericEdit *e : form.findChildren<TNumericEdit *>()) {
        // Passes over edits with no unit or no back shape, and those whose shape kept the design
        // colour.
        if (!e->UnitLabel() || !e->BackShape() || e->BackShape()->BrushColor() != skin)
            continue;
        ++units;
        QCOMPARE(e->UnitLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
    }
    // Without this the loop would pass even if it had skipped all the edits.
    QVERIFY(units > 0);
}

void FormConfigTest::zoomScalesTheScreen()
{
    auto dm = makeDataModule();
    // Stored before the form is made, which takes its zoom while being constructed.
    dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), 120);
    TFormConfig form(*dm, &m_dialogs);
    // Whole-number division cuts the fraction: 1002 gives 1202 (from 1202.4), 707 gives 848 (from
    // 848.4), and the button's 65 gives 78.
    QCOMPARE(form.width(), 1002 * 120 / 100);
    QCOMPARE(form.height(), 707 * 120 / 100);
    QCOMPARE(form.ButtonLambda->y(), 65 * 120 / 100);
    auto *edit = form.findChild<TNumericEdit *>(QStringLiteral("EditGiriCambio"));
    // The edit and its back shape are separate widgets: if one were scaled without the other, the
    // edit's centre would drift out of the shape.
    QVERIFY(edit->BackShape()->geometry().contains(edit->geometry().center()));
    dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), 100);
}

void FormConfigTest::zoomClamp_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("applied");
    QTest::newRow("design") << 100 << 100;
    // Zero and below count as no stored zoom and give 100, whereas a positive value that is too
    // small is raised to 85.
    QTest::newRow("zero") << 0 << 100;
    QTest::newRow("negative") << -20 << 100;
    QTest::newRow("too small") << 10 << 85;
    QTest::newRow("below the lowest") << 84 << 85;
    QTest::newRow("lowest") << 85 << 85;
    QTest::newRow("too large") << 500 << 200;
    QTest::newRow("inside") << 130 << 130;
}

void FormConfigTest::zoomClamp()
{
    QFETCH(int, stored);
    QFETCH(int, applied);
    QCOMPARE(TFormConfig::ClampZoom(stored), applied);
}

void FormConfigTest::placeInWorkArea_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("1024 x 745 maximises") << QRect(0, 0, 1024, 745) << QSize(1002, 707) << false << QPoint();
    // The window would fit here with 22 pixels to spare across, yet it maximises: fitting is not
    // enough to be centred.
    QTest::newRow("1024 wide maximises") << QRect(0, 0, 1024, 1000) << QSize(1002, 707) << false << QPoint();
    // Half of what is left over: (1280 - 1002) / 2 = 139 and (1024 - 707) / 2 = 158, the half
    // pixel cut.
    QTest::newRow("1280 x 1024 centres") << QRect(0, 0, 1280, 1024) << QSize(1002, 707) << true
                                         << QPoint(139, 158);
    // Too wide (1302 against 1280) although the height fits: one side is enough to maximise.
    QTest::newRow("zoomed window too large") << QRect(0, 0, 1280, 1024) << QSize(1302, 919) << false << QPoint();
}

void FormConfigTest::placeInWorkArea()
{
    QFETCH(QRect, area);
    QFETCH(QSize, window);
    QFETCH(bool, centred);
    QFETCH(QPoint, topLeft);
    QPoint p;
    // False means the window is to be maximised; the point is then not looked at, and those rows
    // leave it empty.
    QCOMPARE(TFormConfig::CentreInWorkArea(area, window, &p), centred);
    if (centred)
        QCOMPARE(p, topLeft);
}

// A window of the design size 1024 x 745 in a room: the stored zoom, or the
// largest below it at which the window fits, 85 at the least.
void FormConfigTest::zoomFitsTheWorkArea_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<int>("shown");
    // The tighter side decides: 1280 / 1024 allows 125 %, 1024 / 745 would allow 137 %.
    QTest::newRow("200 on 1280 x 1024") << 200 << QSize(1280, 1024) << 125;
    // 1278 / 1024 is 124.8 %, cut to 124, since rounding up would make the window wider than the
    // room.
    QTest::newRow("200, framed") << 200 << QSize(1278, 1000) << 124;
    QTest::newRow("200 on 2560 x 1600") << 200 << QSize(2560, 1600) << 200;
    QTest::newRow("110 fits") << 110 << QSize(1280, 1024) << 110;
    QTest::newRow("150 on 1024 x 768") << 150 << QSize(1024, 768) << 100;
    // The width allows just 78 %, but the zoom stops at 85: here the window stays larger than the
    // room.
    QTest::newRow("on 800 x 600, the lowest") << 100 << QSize(800, 600) << 85;
    QTest::newRow("none stored") << 0 << QSize(1280, 1024) << 100;
    // A default QSize is invalid and sets no limit, so the stored 500 is merely clamped to 200.
    QTest::newRow("no room known") << 500 << QSize() << 200;
}

void FormConfigTest::zoomFitsTheWorkArea()
{
    QFETCH(int, stored);
    QFETCH(QSize, room);
    QFETCH(int, shown);
    QCOMPARE(qev::FitZoom(stored, QSize(1024, 745), room), shown);
}

void FormConfigTest::undoHistoryKeepsEightStepsOfValues()
{
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    QVERIFY(!form.MenuUndoMappa->isEnabled());
    // Nine steps, each a one-cell selection that held 10 * i; the restore
    // records what it is asked to write back.
    QList<TKMapUndoCell> restored;
    // Each step carries the callback that writes its cells back, so the history can be tested here
    // without a map behind it.
    const auto restore = [&restored](const TKMapUndoCommand &step) { restored += step.Cells(); };
    for (int i = 1; i <= 9; ++i)
        form.MapUndoList->push(new TKMapUndoCommand(TGridRect{i, 2, i, 2}, {TKMapUndoCell{i, 2, 10.0 * i}}, restore));
    QVERIFY(form.MenuUndoMappa->isEnabled());
    QVERIFY(restored.isEmpty());  // pushing a step writes nothing
    int undone = 0;
    while (form.MapUndoList->canUndo()) {
        form.MapUndoList->undo();
        ++undone;
    }
    // Nine steps were pushed, so one must have been dropped to stay within the depth.
    QCOMPARE(undone, KMapUndoDepth);
    QVERIFY(!form.MenuUndoMappa->isEnabled());
    // Newest first; the oldest step fell out.
    QCOMPARE(restored.first(), (TKMapUndoCell{9, 2, 90.0}));
    // Step 1, which held 10, is the one lost; the last undo therefore brings back step 2 with its
    // 20.
    QCOMPARE(restored.last(), (TKMapUndoCell{2, 2, 20.0}));

    // The history was emptied by undoing above; a fresh step enables the menu again, so that
    // ClearMapUndo has something to clear and the menu to disable.
    form.MapUndoList->push(new TKMapUndoCommand(TGridRect{}, {TKMapUndoCell{}}, restore));
    QVERIFY(form.MenuUndoMappa->isEnabled());
    form.ClearMapUndo();
    QVERIFY(!form.MapUndoList->canUndo());
    QVERIFY(!form.MenuUndoMappa->isEnabled());
}

void FormConfigTest::pageButtonsOpenTheirPages()
{
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    // The handler is called directly with the button as its argument; the button's tag, 3 here,
    // chooses the page.
    form.ButtonPageClick(form.ButtonMappa);
    QCOMPARE(form.ActivePage(), form.Page(TConfigPage::KCoefficienti));
    QVERIFY(form.ButtonMappa->Selected() && !form.ButtonCambio->Selected());
    // A tag is not a page index: as an index 7 would be KCoefficienti, while this button must open
    // Correzioni, which is index 9.
    form.ButtonPageClick(form.ButtonCorrezioni);  // tag 7
    QCOMPARE(form.ActivePage(), form.Page(TConfigPage::Correzioni));

    // During a temperature-sensor edit the page change asks first; No stays.
    form.SetActivePage(TConfigPage::Temp);
    // Set by hand in place of a real edit; this flag is what makes the page change ask.
    form.State.TempSensorEditing = true;
    m_dialogs.boxes.clear();
    // Queued before the click, because the question is asked and answered inside ButtonPageClick.
    m_dialogs.queueAnswer(qev::BtnNo);
    form.ButtonPageClick(form.ButtonLambda);
    QCOMPARE(form.ActivePage(), form.Page(TConfigPage::Temp));
    // Exactly one question: the boxes were cleared just before, so an earlier one cannot make up
    // the count.
    QCOMPARE(m_dialogs.boxes.size(), 1);
}

QTEST_MAIN(FormConfigTest)
#include "formconfig_qtest.moc"
