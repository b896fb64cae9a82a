#pragma once
// A stand-in for the tax authority's validator in a temporary program
// folder: a shell script takes the place of the "java" program and the jar
// is an empty file at DUK/DUK/DUKIntegrator.jar. It keeps the real one's
// contract: "-jar <jar> -v D112 <file>" writes <file>.err.txt when there are
// errors, "-p D112 <file> [PIN card]" makes the PDF. What it answers is set
// by the test: the error lines, the exit code and what it prints. It writes
// the arguments it was given, one a line, to args.txt beside the jar.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "d112/file/D112Files.h"
#include "d112/file/D112Programs.h"

namespace pv::test {

class StandInValidator {
public:
    StandInValidator()
    {
        QDir().mkpath(jarDir());
        write(jarDir() + QStringLiteral("/DUKIntegrator.jar"), QByteArray());
        const QString script = m_dir.filePath(QStringLiteral("java"));
        write(script,
              "#!/bin/sh\n"
              // "@file": the arguments are the file's lines, each in
              // double quotes, as the Java launcher reads them.
              "cmdline=$(tr '\\000' '\\n' < /proc/$$/cmdline)\n"
              "case \"$1\" in @*)\n"
              "  f=\"${1#@}\"; set --\n"
              "  while IFS= read -r line; do line=${line#?}; set -- \"$@\" \"${line%?}\"; done < \"$f\";;\n"
              "esac\n"
              "dir=$(dirname \"$2\")\n"
              "printf '%s\\n' \"$cmdline\" > \"$dir/cmdline.txt\"\n"
              "printf '%s\\n' \"$@\" > \"$dir/args.txt\"\n"
              "if [ \"$3\" = \"-v\" ] && [ -f \"$dir/errors.txt\" ]; then cp \"$dir/errors.txt\" \"$5.err.txt\"; fi\n"
              "if [ \"$3\" = \"-p\" ]; then : > \"$5.pdf\"; fi\n"
              "if [ -f \"$dir/output.txt\" ]; then cat \"$dir/output.txt\" >&2; fi\n"
              "code=0\n"
              "if [ -f \"$dir/exitcode\" ]; then code=$(cat \"$dir/exitcode\"); fi\n"
              "exit $code\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString programDir() const { return m_dir.path(); }
    pv::d112::ValidatorSettings settings() const
    {
        return {m_dir.filePath(QStringLiteral("java")), jarDir() + QStringLiteral("/DUKIntegrator.jar")};
    }

    void answerErrors(const QByteArray& lines) { write(jarDir() + QStringLiteral("/errors.txt"), lines); }
    void answerExitCode(int code, const QByteArray& output)
    {
        write(jarDir() + QStringLiteral("/exitcode"), QByteArray::number(code));
        write(jarDir() + QStringLiteral("/output.txt"), output);
    }
    // The command line the last run was started with, as the system shows
    // it to everybody (the program, then its arguments).
    QString commandLine() const
    {
        QFile f(jarDir() + QStringLiteral("/cmdline.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The arguments of the last run, "-jar" and the jar first; empty before any.
    QStringList arguments() const
    {
        QFile f(jarDir() + QStringLiteral("/args.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(f.readAll());
        text.chop(1);
        return text.split(QLatin1Char('\n'));
    }

private:
    QString jarDir() const { return pv::d112::validatorFolder(m_dir.path()); }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }

    QTemporaryDir m_dir;
};

} // namespace pv::test
