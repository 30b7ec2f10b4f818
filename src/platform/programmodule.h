#pragma once

// Parts of the program built as modules of their own (shared libraries that lie beside
// the program), opened on the first use of their feature: the libraries they need are
// then mapped only by a process that uses it. What is opened stays open until the
// process ends.
#include <QString>

#include <memory>

namespace vorpix::platform {

class SharedLibraries;

class ProgramModule {
public:
    ProgramModule();
    ~ProgramModule();

    // Opens the module named `stem` ("vorpix-barcodes": the file libvorpix-barcodes.so)
    // from the running program's folder; a development build also looks in the build's
    // program folder, where tests find it. False, with error() set, when not found.
    bool open(const char *stem);
    // The address of `symbol` in the module, or null.
    void *find(const char *symbol) const;
    // Why open() failed.
    QString error() const { return m_error; }

private:
    std::unique_ptr<SharedLibraries> m_library;
    QString m_error;
};

} // namespace vorpix::platform
