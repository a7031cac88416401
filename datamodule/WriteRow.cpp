#include "WriteRow.h"

#include "Dialogs.h"
#include "Translator.h"
#include "iodata.h"

TWriteRow::TWriteRow(TParameterImage &image) : m_image(image), m_start(image.RefusedWrites()) {}

TWriteRow::~TWriteRow()
{
    if (!Taken() && m_image.WriteFailureUntold())
        m_image.TellWriteFailureLater();
}

bool TWriteRow::Taken() const { return !m_stopped && m_image.RefusedWrites() == m_start; }

bool TWriteRow::lacksItem() const { return m_image.LastCallLacksItem(); }

void TWriteRow::stop()
{
    m_stopped = true;
    // A direct write the image did not see: counted, so that a row around
    // this one, and the tell, see it too.
    if (m_image.RefusedWrites() == m_start)
        m_image.NoteRefusedWrite();
}

QString WriteRefusedText(const TStreamDati &dm)
{
    const QString text = dm.Translator() ? dm.Translator()->GetString(959) : QString();
    return text.isEmpty() ? QStringLiteral("La centralina non ha accettato il comando.") : text;
}

void TellWriteRefused(TStreamDati &dm, qev::IDialogService &dialogs, const QString &caption)
{
    dm.TellWriteFailureNow(dialogs, caption);
}
