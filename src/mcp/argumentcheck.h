#pragma once

#include <QJsonObject>
#include <QString>

// A tool call's arguments held against the tool's input schema before the tool sees
// them, at every depth the schema describes (the items of a list, the members of an
// object inside it): every required argument present, no argument the tool does not
// take, each one of a type the tool can read. A value may be written as a client
// writes it (a whole number also as a string of its digits, a number as a string of
// its JSON text, a flag also as a whole number or the words true/yes/1, false/no/0, a
// list of strings also as one string); it reaches the tool in the type's own form (the
// number, the flag), so every reader sees the value that was meant. A value that is
// not one of the types is refused with the path of the argument ("annotations[2].x"):
// 1.5, 1e308, "1e3", " 12 " or "-0" for a whole number, a string for a list of
// objects. A value of its type must also be one the tool can use: one of the
// property's "enum" (a string that differs only in case or surrounding blanks becomes
// that one, as the tools compare them), and a whole number within what the tool reads
// (an int; an id or a window handle, "id", "…_id" or "hwnd", as far as a JSON whole
// number goes); otherwise it is refused with its path and the choices or the range
// ("'x' must lie between -2147483648 and 2147483647, not 3000000000"), where the tool
// read it as its default or as nothing. Within what it reads, a tool brings a number
// to the range it uses as its description says. An argument or member given as null
// counts as not given.
namespace vorpix::mcptools {

enum class UnknownArguments {
    Refuse, // a live caller hears of a name the tool does not take and can correct it
    Drop,   // a stored step (a replay) loses it: it was ignored when the step was recorded
};

struct ArgumentProblem {
    QString name;   // the argument at fault; empty when the call may go on
    QString detail; // for the audit: "missing 'keyword'", "unknown 'query'", …
    QString text;   // the refusal for the caller ("Refused: …")
    bool isEmpty() const { return name.isEmpty(); }
};

// Checks `args` against `schema` of `tool`, in place: null values and, with Drop,
// unknown names removed, values written another way put in their type's form. An
// object schema without "properties" takes any names.
ArgumentProblem checkArguments(const QString &tool, const QJsonObject &schema, QJsonObject *args,
                               UnknownArguments unknown = UnknownArguments::Refuse);

} // namespace vorpix::mcptools
