// XDG desktop entries: the autostart entry and the image opener the program writes
// and reads back, and other programs' entries it starts. For every input: reading
// any text ends; a value written with escapeValue, an Exec argument written with
// quoteExecArgument and an autostart entry written for any path read back exactly.

#include "fuzzsupport.h"

#include "platform/desktopentry.h"
#include "platform/shellintegration.h"

using namespace vorpix;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString key = QString::fromUtf8(fuzz::takeBytes(in, 24));
    const QByteArray text = fuzz::restBytes(in);
    const QString asText = QString::fromUtf8(text);

    // Anything another program left in an entry.
    desktopentry::execArguments(desktopentry::value(text, QStringLiteral("Exec")));
    desktopentry::value(text, key);
    AutoStart::executableOf(text);

    // What the program writes reads back.
    const QString written = QStringLiteral("[Desktop Entry]\nName=x\n") + key + u'=' + desktopentry::escapeValue(asText)
                            + QStringLiteral("\n[Other]\n") + key + QStringLiteral("=other\n");
    const QString keyAsRead = key.trimmed();
    if (!keyAsRead.isEmpty() && keyAsRead == key && !key.contains(u'=') && !key.contains(u'\n') && !key.startsWith(u'[')
        && key != QLatin1String("Name"))
        fuzz::check(desktopentry::value(written.toUtf8(), key) == asText, "a written value reads back changed", written);
    fuzz::check(desktopentry::execArguments(desktopentry::quoteExecArgument(asText)) == QStringList{asText},
                "a quoted Exec argument reads back changed", desktopentry::quoteExecArgument(asText));
    const QString entry = AutoStart::entryText(asText);
    fuzz::check(AutoStart::executableOf(entry.toUtf8()) == asText, "the autostart entry names another program", entry);
    return 0;
}
