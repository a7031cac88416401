// What every page handler shared by the two configuration screens (the
// vehicle one and the liquid-injection one) may ask of its screen. The
// handler families extend it with what only they need (IPageScreen,
// ISensorPageScreen, IChangeoverScreen, pagegrid::IGridScreen, ...); each
// screen answers these common questions in one place (TScreenContext, over
// either form) whatever family it serves.
#pragma once

#include <QString>
#include <cstdint>

class QTimer;
class QWidget;
class TStreamDati;
namespace qev {
class IDialogService;
}
class TRangeBalloon;

class IScreenContext {
public:
    virtual ~IScreenContext() = default;
    virtual TStreamDati &DataModule() const = 0;
    virtual qev::IDialogService &Dialogs() const = 0;
    // The screen's window: caption of the boxes, owner of the dialogs.
    virtual QWidget &Window() const = 0;
    // The screen's message text `id` in the user's language.
    virtual QString Text(int id) const = 0;
    // The live status byte of the last tick.
    virtual int LiveStatus() const = 0;
    // The live refresh timer (null: none).
    virtual QTimer *LiveTimer() const = 0;
    // The range balloon (null: none).
    virtual TRangeBalloon *Balloon() const = 0;
    // Set while the screen fills its controls from the image: the click
    // handlers then write nothing.
    virtual bool Filling() const = 0;
    virtual void SetFilling(bool on) = 0;
    // The edition's interface colour (0x00BBGGRR).
    virtual uint32_t InterfaceColour() const = 0;
};

// Sets the screen's filling flag for a scope and puts the old one back.
class TFillingScope {
public:
    explicit TFillingScope(IScreenContext &screen) : m_screen(screen), m_was(screen.Filling())
    {
        m_screen.SetFilling(true);
    }
    ~TFillingScope() { m_screen.SetFilling(m_was); }
    TFillingScope(const TFillingScope &) = delete;
    TFillingScope &operator=(const TFillingScope &) = delete;

private:
    IScreenContext &m_screen;
    bool m_was;
};
