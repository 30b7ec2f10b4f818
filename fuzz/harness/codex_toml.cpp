// Codex's TOML configuration, as the MCP page reads and rewrites it. For every text:
// the cut into tables gives the text back; after an install the check reads this
// program's command from the result, a second install changes nothing, and a removal
// leaves no definition of the server behind.

#include "fuzzsupport.h"

#include "mcp/setup/codextoml.h"
#include "mcp/setup/mcpsetup.h"

using namespace vorpix::mcpsetup;

namespace {

QString joined(const toml::Doc &doc)
{
    QStringList lines = doc.preamble;
    for (const toml::Section &section : doc.sections)
        lines += section.lines;
    return lines.join(u'\n');
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // As the installer reads the file.
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const QString name = serverEntryName();

    const toml::Doc doc = toml::parse(text);
    fuzz::check(joined(doc) == text, "the tables do not join to the text");
    for (const toml::Section &section : doc.sections) {
        for (const toml::Statement &s : section.statements)
            fuzz::check(s.firstLine >= 0 && s.firstLine <= s.lastLine && s.lastLine < section.lines.size(),
                        "a statement's lines lie outside its table");
    }
    for (const toml::Statement &s : doc.preambleStatements)
        fuzz::check(s.firstLine >= 0 && s.firstLine <= s.lastLine && s.lastLine < doc.preamble.size(),
                    "a statement's lines lie outside the preamble");

    bool found = false;
    toml::readCommand(text, name, &found);

    QString installed, error;
    bool changed = false;
    if (!toml::rewrite(text, name, true, &installed, &changed, &error)) {
        fuzz::check(!error.isEmpty(), "an install refused without a reason");
        return 0;
    }
    QString expected = sidecarExePath();
    expected.replace(u'\\', u'/');
    bool foundAfter = false;
    const QString command = toml::readCommand(installed, name, &foundAfter);
    fuzz::check(foundAfter && command == expected, "the installed server does not read back",
                QStringLiteral("found=%1 command=%2\n%3").arg(foundAfter).arg(command, installed));

    QString again;
    fuzz::check(toml::rewrite(installed, name, true, &again, &changed, &error), "a second install refused", error);
    fuzz::check(again == installed, "a second install changed the file", installed + QStringLiteral("\n---\n") + again);

    QString removed;
    fuzz::check(toml::rewrite(installed, name, false, &removed, &changed, &error), "the removal refused", error);
    fuzz::check(changed, "the removal found nothing to remove", installed);
    bool foundRemoved = false;
    toml::readCommand(removed, name, &foundRemoved);
    fuzz::check(!foundRemoved, "the server is still there after its removal", removed);
    return 0;
}
