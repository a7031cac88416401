#include "WriteRow.h"

#include "Dialogs.h"
#include "Translator.h"
#include "iodata.h"

TWriteRow::TWriteRow(const TParameterImage &image) : m_image(image), m_start(image.RefusedWrites()) {}

bool TWriteRow::Taken() const { return !m_stopped && m_image.RefusedWrites() == m_start; }

QString WriteRefusedText(const TStreamDati &dm)
{
    const QString text = dm.Translator() ? dm.Translator()->GetString(959) : QString();
    return text.isEmpty() ? QStringLiteral("La centralina non ha accettato il comando.") : text;
}

void TellWriteRefused(const TStreamDati &dm, qev::IDialogService &dialogs, const QString &caption)
{
    if (dm.WritesHeld())
        return;
    dialogs.messageBox(WriteRefusedText(dm), caption, qev::MsgIcon::Error, qev::BtnOk);
}
