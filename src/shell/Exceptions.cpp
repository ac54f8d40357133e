/*
 * Reads the class name and message of any std::exception for the error log, and keeps a
 * process-wide flag recording that a database conflict was raised.
 */
#include "shell/Exceptions.h"

#include <atomic>

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

QString ExceptionClassName(const std::exception& e)
{
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->ClassName();
    // Foreign exceptions get the demangled type name; __cxa_demangle allocates with malloc, hence
    // std::free, and the raw mangled name is used when demangling fails.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? QString::fromUtf8(demangled.get()) : QString::fromUtf8(typeid(e).name());
}

QString ExceptionMessage(const std::exception& e)
{
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->Message();
    return QString::fromUtf8(e.what());
}

bool IsDatabaseConflict(const std::exception& e)
{
    const auto* db = dynamic_cast<const EDatabaseError*>(&e);
    return db != nullptr && db->Conflict();
}

namespace {
// Written by whichever thread runs the statement (the progress window's
// worker included) and read by the user-interface thread afterwards.
std::atomic<bool> gConflictNoted{false};
}  // namespace

void NoteDatabaseConflict()
{
    gConflictNoted = true;
}

bool TakeDatabaseConflict()
{
    // Reading and clearing in one atomic step means each note is taken once, even when threads
    // race.
    return gConflictNoted.exchange(false);
}

void ClearDatabaseConflict()
{
    gConflictNoted = false;
}
