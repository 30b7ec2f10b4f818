// The AI clients' JSON configuration files (strict JSON, and JSON with comments and
// trailing commas), edited in their own text as the MCP page installs and removes its
// server. For every text that parses: setting a member, in the root or in the server
// map, gives a text that still parses, holds the new value under that key and every
// other member unchanged; removing a member gives a text that still parses without it
// and with every other member unchanged.

#include "fuzzsupport.h"

#include "mcp/setup/jsonconfig.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace vorpix::mcpsetup::jsonconfig;

namespace {

// A value to write, from the fuzzer's bytes: the shapes an entry holds.
QJsonValue valueFrom(FuzzedDataProvider &in)
{
    const QString text = QString::fromUtf8(fuzz::takeBytes(in, 24));
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return text;
    case 1: return QJsonObject{{QStringLiteral("command"), text}, {QStringLiteral("args"), QJsonArray{text, 1.5}}};
    case 2: return QJsonObject{{QStringLiteral("command"), QJsonObject{{QStringLiteral("path"), text}}}, {text, true}};
    default: return QJsonArray{text, QJsonValue::Null, QJsonObject{}};
    }
}

// The members of an object value without one key, as a reader sees them.
QJsonObject without(QJsonObject object, const QString &key)
{
    object.remove(key);
    return object;
}

QString show(const QByteArray &before, const QByteArray &after)
{
    return QString::fromUtf8(before) + QStringLiteral("\n--- became ---\n") + QString::fromUtf8(after);
}

// `object` is the member map of the value `where` (the root, or one member of it).
void checkEdits(const QByteArray &text, const Document &doc, Dialect dialect, const Object &object,
                const QStringList &where, const QString &key, const QJsonValue &value)
{
    auto read = [&where](const QJsonValue &root) {
        QJsonValue v = root;
        for (const QString &step : where)
            v = v.toObject().value(step);
        return v.toObject();
    };
    const QJsonObject before = read(doc.root);

    const QByteArray set = setMember(text, doc, object, key, value);
    const Document afterSet = parse(set, dialect);
    fuzz::check(afterSet.parsed, "a set member made the text unreadable", show(text, set));
    const QJsonObject nowSet = read(afterSet.root);
    fuzz::check(nowSet.value(key) == value, "the set member does not read back", show(text, set));
    fuzz::check(without(nowSet, key) == without(before, key), "setting a member changed another one", show(text, set));
    const QString top = where.value(0, key);
    fuzz::check(without(afterSet.root.toObject(), top) == without(doc.root.toObject(), top),
                "setting a member changed another one of the root", show(text, set));

    // Only a key that stands once: after removing the last of several, an earlier one
    // is what a reader sees.
    const int index = lastIndexOf(object, key);
    const auto copies = std::count_if(object.members.cbegin(), object.members.cend(),
                                      [&key](const Member &m) { return m.key == key; });
    if (index < 0 || copies != 1)
        return;
    const QByteArray removed = removeMember(text, doc, object, index);
    const Document afterRemove = parse(removed, dialect);
    fuzz::check(afterRemove.parsed, "a removed member made the text unreadable", show(text, removed));
    const QJsonObject nowRemoved = read(afterRemove.root);
    fuzz::check(!nowRemoved.contains(key), "the removed member is still there", show(text, removed));
    fuzz::check(nowRemoved == without(before, key), "removing a member changed another one", show(text, removed));
    fuzz::check(without(afterRemove.root.toObject(), top) == without(doc.root.toObject(), top),
                "removing a member changed another one of the root", show(text, removed));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const Dialect dialect = in.ConsumeBool() ? Dialect::WithComments : Dialect::Strict;
    const QJsonValue value = valueFrom(in);
    const QString newKey = QString::fromUtf8(fuzz::takeBytes(in, 16));
    const int pick = in.ConsumeIntegral<uint8_t>();
    const QByteArray text = fuzz::restBytes(in);

    const Document doc = parse(text, dialect);
    if (!doc.parsed || !doc.root.isObject())
        return 0;
    const Object &root = doc.rootObject;
    fuzz::check(root.members.size() >= doc.root.toObject().size(), "members lost from the root's list");
    for (const Member &m : root.members)
        fuzz::check(doc.root.toObject().contains(m.key), "a member's key was read wrong", m.key);

    // An existing key or a new one, in the root.
    const QString key = !root.members.isEmpty() && pick % 2 ? root.members.at(pick % root.members.size()).key : newKey;
    checkEdits(text, doc, dialect, root, {}, key, value);

    // The same in the value of the last member that is an object (as the server map).
    for (int i = int(root.members.size()) - 1; i >= 0; --i) {
        const Member &m = root.members.at(i);
        if (lastIndexOf(root, m.key) != i || !doc.root.toObject().value(m.key).isObject())
            continue;
        const Object map = objectAt(doc, m.valueBegin);
        const QString inner = !map.members.isEmpty() && pick % 3 ? map.members.at(pick % map.members.size()).key : newKey;
        checkEdits(text, doc, dialect, map, {m.key}, inner, value);
        break;
    }
    return 0;
}
