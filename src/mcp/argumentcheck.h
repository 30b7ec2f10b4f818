#pragma once

#include <QJsonObject>
#include <QString>

// A tool call's arguments held against the tool's input schema before the tool sees
// them: every required argument present, no argument the tool does not take, each one
// of a type the tool can read. Types are read as leniently as the tools read them (a
// number also as a digit string, a flag also as a number or the words true/yes/1,
// false/no/0, a list also as one string), so only a value no tool could use is
// refused. An argument given as null counts as not given.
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

// Checks `args` (null values and, with Drop, unknown names removed in place) against
// `schema` of `tool`. An object schema without "properties" takes any names.
ArgumentProblem checkArguments(const QString &tool, const QJsonObject &schema, QJsonObject *args,
                               UnknownArguments unknown = UnknownArguments::Refuse);

} // namespace vorpix::mcptools
