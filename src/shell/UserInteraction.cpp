/*
 * Holds the program-wide IUserInteraction pointer and a standard-error fallback used while none is
 * installed. The fallback prints every message and answers each dialog with the result of its
 * default button, mapped by ResultOfButton.
 */
#include "shell/UserInteraction.h"

#include <cstdio>

namespace {

class StderrInteraction final : public IUserInteraction {
public:
    int MessageDialog(const QString& text, DialogKind, unsigned, int defaultButton) override
    {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        // Nobody can answer, so the default button stands for the choice. For example, default bit
        // 1 (No) returns 7.
        return ResultOfButton(defaultButton);
    }
    void SystemMessageBox(const QString& text, const QString& caption, DialogKind) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
    }
};

IUserInteraction* gInteraction = nullptr;

}  // namespace

IUserInteraction& Interaction()
{
    static StderrInteraction fallback;
    return gInteraction ? *gInteraction : fallback;
}

void SetInteraction(IUserInteraction* interaction)
{
    gInteraction = interaction;
}

int ResultOfButton(int bit)
{
    switch (bit) {
    case buttons::kBitYes:
        return results::kYes;
    case buttons::kBitNo:
        return results::kNo;
    case buttons::kBitCancel:
        return results::kCancel;
    default:
        // Any other bit, Ok or an unknown number, reads as Ok (1).
        return results::kOk;
    }
}
