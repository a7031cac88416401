/*
 * Checks the RC4 cipher and the encrypted container format against fixed cipher texts and by round
 * trips. Plain bytes go through encrypt(), which yields a header followed by the cipher text; that
 * container then goes through the stream, buffer and file readers, which must give back the same
 * bytes. The readers that allocate a buffer put a length in front of the payload, so payloadOf()
 * has to copy the payload out before FreeEncryptedBuffer() releases it. Bad input must leave a
 * null pointer, untouched output and no new or changed file.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "EncryptedFile.h"
#include "Rc4.h"

namespace {

// Multiplying by 7, an odd number, makes the bytes run through all 256 values before they repeat:
// 3, 10, 17 and so on. Index 219 gives 7 * 219 + 3 = 1536, a zero byte, so the longer samples
// would be cut by code that stops at a terminator.
QByteArray pattern(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + 3) & 0xFF);
    return b;
}

// EXPECT_EQ is used because the ASSERT macros need a function that returns void. After a failure
// the caller still gets whatever reached the output buffer.
QByteArray encrypt(const QByteArray &plain)
{
    QBuffer in;
    in.setData(plain);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(EncryptStreamToFile(&in, &out), efOk);
    return out.data();
}

// The buffer must not be null and starts with a 4-byte count in host byte order. memcpy reads it
// without relying on alignment, and the returned QByteArray is a deep copy that outlives the
// buffer.
QByteArray payloadOf(void *buffer)
{
    uint32_t n = 0;
    std::memcpy(&n, buffer, 4);
    return QByteArray(static_cast<const char *>(buffer) + 4, int(n));
}

}  // namespace

TEST(Rc4, PublishedVectors)
{
    const struct {
        const char *key, *plain, *cipherHex;
    } vectors[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
    };
    for (const auto &v : vectors) {
        QByteArray data(v.plain);
        TRc4 rc4(reinterpret_cast<const uint8_t *>(v.key), std::strlen(v.key));
        // In two pieces: the key stream runs on across calls.
        rc4.apply(reinterpret_cast<uint8_t *>(data.data()), 2);
        // The second call gets the rest, for "pedia" 5 - 2 = 3 bytes. A plain text shorter than 2
        // bytes would make this unsigned size wrap, so each vector needs at least two.
        rc4.apply(reinterpret_cast<uint8_t *>(data.data()) + 2, size_t(data.size()) - 2);
        EXPECT_EQ(data.toHex(), QByteArray(v.cipherHex)) << v.key;
    }
}

// A container made by hand, its cipher text worked out with another MD5 and
// RC4 implementation: selector bits 0 and 2 of byte 0, bit 7 of byte 1 and
// bits 0 and 7 of byte 15 pick pool bytes 0, 2, 15, 120 and 127 (in that
// order) for the key; with no bit set the key is the digest of nothing.
TEST(EncryptedFile, KeyFromTheSelectedPoolBytes)
{
    // A selector bit picks the pool byte at 8 * byte + bit, so bit 7 of byte 15 means 127. With
    // this fill the first case feeds the bytes 07 41 BA 9F 6A to the digest.
    QByteArray pool(128, Qt::Uninitialized);
    for (int i = 0; i < 128; ++i)
        pool[i] = char((i * 29 + 7) & 0xFF);
    const QByteArray plain("Hello, container!");
    const struct {
        QByteArray selector;
        const char *cipherHex;
    } cases[] = {
        {QByteArray::fromHex("05800000000000000000000000000081"), "1663c374616be08321cb8d80179fae85aa"},
        {QByteArray(16, '\0'), "2d09bf17dbb5214762f17b6ed0abe22f3a"},
    };
    for (const auto &c : cases) {
        // The header is 22 bytes of magic, 16 of selector and 128 of pool, 166 in all, and the
        // cipher text follows directly. The size check below ties kEncryptedHeaderSize to that
        // layout.
        const QByteArray container = "ENCRYPTED_FILE_V_01.01" + c.selector + pool + QByteArray::fromHex(c.cipherHex);
        ASSERT_EQ(container.size(), kEncryptedHeaderSize + plain.size());
        QByteArray payload;
        EXPECT_TRUE(DecryptContainer(container, &payload));
        EXPECT_EQ(payload, plain) << c.cipherHex;
        QBuffer in;
        in.setData(container);
        in.open(QIODevice::ReadOnly);
        QByteArray memory;
        EXPECT_EQ(DecryptStreamToMemory(&in, &memory), efOk);
        EXPECT_EQ(memory, plain);
    }
}

TEST(EncryptedFile, RoundTripsThroughEveryReader)
{
    QTemporaryDir dir;
    for (int n : {0, 1, 255, 256, 1000}) {
        SCOPED_TRACE(n);
        const QByteArray plain = pattern(n);
        const QByteArray container = encrypt(plain);
        ASSERT_EQ(container.size(), kEncryptedHeaderSize + n);
        EXPECT_TRUE(container.startsWith("ENCRYPTED_FILE_V_01.01"));
        // An empty payload equals its cipher text, and a single byte can match by chance, so only
        // longer payloads are compared.
        if (n > 16) {
            EXPECT_NE(container.mid(kEncryptedHeaderSize), plain);
        }

        QBuffer in;
        in.setData(container);
        in.open(QIODevice::ReadOnly);
        // The text already in the array shows that the stream reader appends its output and does
        // not replace what is there.
        QByteArray memory("prefix");
        EXPECT_EQ(DecryptStreamToMemory(&in, &memory), efOk);
        EXPECT_EQ(memory, "prefix" + plain);

        const auto *data = reinterpret_cast<const uint8_t *>(container.constData());
        void *buffer = nullptr;
        ASSERT_TRUE(DecryptEncryptedBuffer(data, int(container.size()), &buffer));
        EXPECT_EQ(payloadOf(buffer), plain);
        FreeEncryptedBuffer(buffer);

        const QString file = dir.filePath("plain.bin");
        ASSERT_TRUE(DecryptBufferToFile(data, int(container.size()), file));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), plain);

        const QString enc = dir.filePath("c.enc");
        QFile c(enc);
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write(container);
        // Closing flushes the container to disk before DecryptFileToBuffer opens the same file by
        // name.
        c.close();
        ASSERT_TRUE(DecryptFileToBuffer(enc, &buffer));
        EXPECT_EQ(payloadOf(buffer), plain);
        FreeEncryptedBuffer(buffer);
    }
    // New key material every time.
    EXPECT_NE(encrypt("same"), encrypt("same"));
}

TEST(EncryptedFile, AcceptsLowerCaseMagicAndRefusesBadInput)
{
    QByteArray lower = encrypt("payload");
    // The 22 bytes replaced are exactly the magic; selector, pool and cipher text stay as they
    // were, so the payload still decrypts.
    lower.replace(0, 22, QByteArray("encrypted_file_v_01.01"));
    QByteArray payload;
    EXPECT_TRUE(DecryptContainer(lower, &payload));
    EXPECT_EQ(payload, "payload");

    QByteArray other = encrypt("payload");
    other[3] = 'X';
    // An empty payload gives a container that is all header, so dropping one byte leaves 165 bytes
    // with the magic intact. Being too short is reported as efBadMagic too.
    const QByteArray shortInput = encrypt("").left(kEncryptedHeaderSize - 1);

    QTemporaryDir dir;
    for (const QByteArray &bad : {other, shortInput, QByteArray()}) {
        QBuffer in;
        in.setData(bad);
        in.open(QIODevice::ReadOnly);
        QByteArray memory("kept");
        EXPECT_EQ(DecryptStreamToMemory(&in, &memory), efBadMagic);
        EXPECT_EQ(memory, "kept");

        const auto *data = reinterpret_cast<const uint8_t *>(bad.constData());
        // Starting from a non-null value proves that a refusal itself sets the pointer to null, so
        // a caller cannot go on to free a stale address.
        void *buffer = reinterpret_cast<void *>(1);
        EXPECT_FALSE(DecryptEncryptedBuffer(data, int(bad.size()), &buffer));
        EXPECT_EQ(buffer, nullptr);

        const QString file = dir.filePath("out.bin");
        EXPECT_FALSE(DecryptBufferToFile(data, int(bad.size()), file));
        EXPECT_FALSE(QFile::exists(file));

        QFile f(dir.filePath("bad.enc"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bad);
        f.close();
        buffer = reinterpret_cast<void *>(1);
        EXPECT_FALSE(DecryptFileToBuffer(f.fileName(), &buffer));
        EXPECT_EQ(buffer, nullptr);
    }
    void *buffer = nullptr;
    EXPECT_FALSE(DecryptFileToBuffer(dir.filePath("missing.enc"), &buffer));
    QByteArray memory;
    EXPECT_EQ(DecryptStreamToMemory(nullptr, &memory), efNoStream);
    EXPECT_EQ(EncryptStreamToFile(nullptr, nullptr), efNoStream);

    // A device that is not open is no stream: no empty container, no success.
    QBuffer closed;
    // The closed buffer holds a valid container, so the refusals below can come only from its not
    // being open.
    closed.setData(encrypt("payload"));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(EncryptStreamToFile(&closed, &out), efNoStream);
    EXPECT_TRUE(out.data().isEmpty());
    EXPECT_EQ(DecryptStreamToMemory(&closed, &memory), efNoStream);
    QBuffer source;
    source.setData("plain");
    source.open(QIODevice::ReadOnly);
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_EQ(EncryptStreamToFile(&source, &readOnly), efNoStream);
    EXPECT_EQ(source.pos(), 0);  // nothing taken from the source
}

// A container file beyond what the buffer routines can count (4 GiB + n
// bytes) is refused, never read as its first n bytes. The file is sparse:
// the refusal reads nothing.
TEST(EncryptedFile, AFileBeyond32BitsIsRefusedNotCut)
{
    QTemporaryDir dir;
    const QByteArray container = encrypt("payload");
    QFile f(dir.filePath("huge.enc"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(container), container.size());
    // The size is 2^32 + 173 (166 header bytes and 7 of payload). Cut to 32 bits it would be 173,
    // exactly the valid container at the start of the file, and the load would wrongly succeed.
    const qint64 huge = (qint64(1) << 32) + container.size();
    if (!f.resize(huge))
        GTEST_SKIP() << "no sparse file of 4 GiB here: " << f.errorString().toStdString();
    f.close();
    void *buffer = reinterpret_cast<void *>(1);
    EXPECT_FALSE(DecryptFileToBuffer(f.fileName(), &buffer));
    EXPECT_EQ(buffer, nullptr);
    f.resize(container.size());  // the same file, whole: it decrypts
    ASSERT_TRUE(DecryptFileToBuffer(f.fileName(), &buffer));
    EXPECT_EQ(payloadOf(buffer), "payload");
    FreeEncryptedBuffer(buffer);
}

TEST(EncryptedFile, ReplacingAFileKeepsTheOldOneOnFailure)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("target.bin");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    // Four bytes longer than the header, so the length passes and the refusal rests on the magic.
    // The target must keep its old text, with no temporary file listed beside it.
    const QByteArray bad = QByteArray(kEncryptedHeaderSize + 4, 'x');
    EXPECT_FALSE(DecryptBufferToFile(reinterpret_cast<const uint8_t *>(bad.constData()), int(bad.size()), file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"target.bin"}));
}
