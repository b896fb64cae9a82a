// Feeds the D112 file readers (a declaration file's decoding, a payroll
// file's decoding and its comma-separated records) with the given files and
// with mutations of them: bytes flipped, inserted (NUL among them) and cut,
// quotes and line ends scattered. A reader may refuse an input with its own
// error (std::exception); anything else (a crash, a sanitizer's report, a
// hang the caller's timeout ends) is a fault.
//   pv_fuzz_d112_files [--iterations N] [--seed S] <file>...
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <exception>
#include <random>

#include "d112/database/D112Csv.h"
#include "d112/import/PayrollFiles.h"

namespace {

void feed(const QByteArray& bytes, const QString& name)
{
    try {
        (void)pv::d112::decodeDeclarationFile(bytes, name);
    } catch (const std::exception&) {
    }
    try {
        const QString text = pv::d112::decodePayrollFile(bytes, name);
        QStringList lines = text.split(QLatin1Char('\n'));
        for (QString& l : lines)
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
        (void)pv::d112::parseCsvLines(lines, name);
    } catch (const std::exception&) {
    }
}

QByteArray mutate(QByteArray b, std::mt19937& rng)
{
    static const char specials[] = {'\0', '"', ',', '\n', '\r', '<', '>', '&', '\'', '\xC3', '\xFF', '\xEF'};
    const int edits = 1 + int(rng() % 8);
    for (int e = 0; e < edits; ++e) {
        const qsizetype at = b.isEmpty() ? 0 : qsizetype(rng() % quint64(b.size()));
        switch (rng() % 4) {
        case 0:
            if (!b.isEmpty())
                b[at] = char(b[at] ^ char(1 << (rng() % 8)));
            break;
        case 1:
            b.insert(at, specials[rng() % sizeof specials]);
            break;
        case 2:
            b.remove(at, qsizetype(rng() % 16));
            break;
        default:
            b.insert(at, QByteArray(qsizetype(rng() % 64), specials[rng() % sizeof specials]));
            break;
        }
    }
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int iterations = 1000;
    unsigned seed = 1;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--iterations") && i + 1 < args.size())
            iterations = args[++i].toInt();
        else if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            seed = args[++i].toUInt();
        else
            files << args[i];
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: pv_fuzz_d112_files [--iterations N] [--seed S] <file>...\n");
        return 2;
    }
    std::mt19937 rng(seed);
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 2;
        }
        const QByteArray original = f.readAll();
        const QString name = QFileInfo(path).fileName();
        feed(original, name);
        for (int i = 0; i < iterations; ++i)
            feed(mutate(original, rng), name);
        std::printf("%s: %d inputs\n", qPrintable(name), iterations + 1);
    }
    return 0;
}
