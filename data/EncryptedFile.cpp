/*
 * Builds and opens containers in memory, with stream, buffer and file routines wrapped around that
 * core. EncryptContainer() and DecryptContainer() do the real work, and both get their RC4 state
 * from cipherFor(), which derives it from the selector and pool in the header. The wrappers check
 * their input, pass the bytes through the core and turn failures into a result code or false. No
 * state is kept between calls; the length-prefixed buffers belong to the caller until
 * FreeEncryptedBuffer().
 */
#include "EncryptedFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QIODevice>
#include <QRandomGenerator>
#include <QSaveFile>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Logging.h"
#include "Rc4.h"

namespace {

constexpr int kMagicSize = 22;
constexpr int kSelectorSize = 16;
constexpr int kPoolSize = 128;
// 22 + 16 + 128 = 166: a changed part size must go together with the public header size.
static_assert(kMagicSize + kSelectorSize + kPoolSize == kEncryptedHeaderSize);

// The cipher of a container, keyed from its selector and pool.
TRc4 cipherFor(const char *selectorAndPool)
{
    const auto *selector = reinterpret_cast<const uint8_t *>(selectorAndPool);
    const uint8_t *pool = selector + kSelectorSize;
    QByteArray picked;
    for (int j = 0; j < kSelectorSize; ++j) {
        // Each selector byte governs its own eight pool bytes. A first byte of 0x05 picks pool
        // bytes 0 and 2, and a second byte of 0x80 picks pool byte 15. The order of the two loops
        // is part of the format: another order gives another key.
        for (int i = 0; i < 8; ++i) {
            if (selector[j] & (1u << i))
                picked.append(char(pool[8 * j + i]));
        }
    }
    // The digest has 16 bytes however many pool bytes were picked, so the key length is constant.
    const QByteArray key = QCryptographicHash::hash(picked, QCryptographicHash::Md5);
    return TRc4(reinterpret_cast<const uint8_t *>(key.constData()), size_t(key.size()));
}

bool magicMatches(const char *data)
{
    // Reads kMagicSize bytes without a check of its own; the caller must have tested the size.
    return QByteArrayView(data, kMagicSize).compare(encryptedFileMagic(), Qt::CaseInsensitive) == 0;
}

// The length-prefixed buffer of a payload; null for a payload whose length
// does not fit the 32-bit prefix.
void *prefixedBuffer(const QByteArray &payload)
{
    if (quint64(payload.size()) > std::numeric_limits<uint32_t>::max())
        return nullptr;
    // Taken with malloc() to match the free() in FreeEncryptedBuffer(). An empty payload still
    // gives a 4-byte buffer holding the length 0, so null means failure only.
    auto *buffer = static_cast<uint8_t *>(std::malloc(size_t(payload.size()) + 4));
    if (!buffer)
        return nullptr;
    const auto n = uint32_t(payload.size());
    std::memcpy(buffer, &n, 4);
    if (!payload.isEmpty())
        std::memcpy(buffer + 4, payload.constData(), size_t(payload.size()));
    return buffer;
}

// A whole file of at most maxBytes bytes (a larger one is refused unread).
bool readAll(const QString &fileName, QByteArray *bytes, qint64 maxBytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly) || f.size() > maxBytes)
        return false;
    *bytes = f.readAll();
    // readAll() returns what it got even after a read error, so the error state decides.
    return f.error() == QFileDevice::NoError;
}

}  // namespace

QByteArray encryptedFileMagic()
{
    return QByteArrayLiteral("ENCRYPTED_FILE_V_01.01");
}

bool DecryptContainer(const QByteArray &container, QByteArray *payload)
{
    if (container.size() < kEncryptedHeaderSize || !magicMatches(container.constData()))
        return false;
    TRc4 rc4 = cipherFor(container.constData() + kMagicSize);
    // mid() makes a separate copy, so deciphering in place leaves the container as it was. A
    // container of exactly 166 bytes gives an empty payload and success.
    QByteArray plain = container.mid(kEncryptedHeaderSize);
    rc4.apply(reinterpret_cast<uint8_t *>(plain.data()), size_t(plain.size()));
    *payload = plain;
    return true;
}

QByteArray EncryptContainer(const QByteArray &payload)
{
    QByteArray out = encryptedFileMagic();
    out.resize(kEncryptedHeaderSize + payload.size());
    // The random words are made apart and copied: the key material starts at
    // an odd offset.
    quint32 random[(kSelectorSize + kPoolSize) / 4];
    QRandomGenerator::system()->fillRange(random);
    // Fills selector and pool in one copy: 36 words are 144 bytes, which is 16 + 128.
    std::memcpy(out.data() + kMagicSize, random, sizeof random);
    // Must follow the copy above, since the key is derived from those very bytes, just as the
    // reader will do it.
    TRc4 rc4 = cipherFor(out.constData() + kMagicSize);
    if (!payload.isEmpty()) {
        char *body = out.data() + kEncryptedHeaderSize;
        std::memcpy(body, payload.constData(), size_t(payload.size()));
        // RC4 is its own inverse, so the same apply() serves both directions. It works on the copy
        // in out and leaves the caller's payload alone.
        rc4.apply(reinterpret_cast<uint8_t *>(body), size_t(payload.size()));
    }
    return out;
}

int EncryptStreamToFile(QIODevice *source, QIODevice *destination)
{
    // A device that is not open counts as missing (else a closed source would
    // give an empty container and success).
    if (!source || !destination || !source->isReadable() || !destination->isWritable())
        return efNoStream;
    const QByteArray plain = source->readAll();
    const QByteArray container = EncryptContainer(plain);
    // A short write counts as a failure too, not only the -1 of an error.
    if (destination->write(container) != container.size()) {
        qCWarning(lcData) << "Encrypted container not written:" << destination->errorString();
        return efEncryptFailed;
    }
    return efOk;
}

int DecryptStreamToMemory(QIODevice *source, QByteArray *destination)
{
    if (!source || !destination || !source->isReadable())
        return efNoStream;
    QByteArray payload;
    if (!DecryptContainer(source->readAll(), &payload))
        return efBadMagic;
    destination->append(payload);
    return efOk;
}

bool DecryptEncryptedBuffer(const uint8_t *data, int length, void **out)
{
    if (!out)
        return false;
    *out = nullptr;
    if (!data || length < kEncryptedHeaderSize)
        return false;
    QByteArray payload;
    // fromRawData() wraps the caller's bytes without copying them; that is enough because the
    // container is used only during this call.
    if (!DecryptContainer(QByteArray::fromRawData(reinterpret_cast<const char *>(data), length), &payload))
        return false;
    *out = prefixedBuffer(payload);
    // Still false here when the prefixed buffer could not be made.
    return *out != nullptr;
}

bool DecryptBufferToFile(const uint8_t *data, int length, const QString &fileName)
{
    if (!data || length < kEncryptedHeaderSize)
        return false;
    QByteArray payload;
    if (!DecryptContainer(QByteArray::fromRawData(reinterpret_cast<const char *>(data), length), &payload))
        return false;
    QSaveFile f(fileName);
    // The payload goes to a temporary file that replaces fileName only in commit(). Leaving after
    // a failed step discards it and keeps an existing file.
    if (!f.open(QIODevice::WriteOnly) || f.write(payload) != payload.size() || !f.commit()) {
        qCWarning(lcData) << "Decrypted file not written:" << fileName << f.errorString();
        return false;
    }
    return true;
}

bool DecryptFileToBuffer(const QString &fileName, void **out)
{
    if (!out)
        return false;
    *out = nullptr;
    // The buffer routines count in int: a larger file is refused, never cut.
    QByteArray container;
    if (!readAll(fileName, &container, std::numeric_limits<int>::max()))
        return false;
    return DecryptEncryptedBuffer(reinterpret_cast<const uint8_t *>(container.constData()), int(container.size()), out);
}

// Null is allowed, as free() ignores it.
void FreeEncryptedBuffer(void *buffer)
{
    std::free(buffer);
}
