#include "register/RegisterTree.h"

TArvore::TArvore() = default;
TArvore::~TArvore() = default;

void TArvore::Clear()
{
    entries_.clear();
    current_ = -1;
    currentEntry_ = TRecArvore();
}

std::optional<TArvore::RootEntry> TArvore::Root() const
{
    if (entries_.empty())
        return std::nullopt;
    const TRecArvore& root = entries_.front();
    return RootEntry{root.inscriptionType, root.inscription, root.kind};
}

void TArvore::SetRoot(const RootEntry& root)
{
    if (entries_.empty()) {
        TRecArvore entry;
        entry.node = nextNode_++;
        entries_.push_back(entry);
    }
    TRecArvore& entry = entries_.front();
    entry.inscriptionType = root.inscriptionType;
    entry.inscription = root.inscription;
    entry.kind = root.kind;
}

void TArvore::SetRootKind(const QString& kind)
{
    if (!entries_.empty())
        entries_.front().kind = kind;
}

TArvore& Arvore()
{
    static TArvore tree;
    return tree;
}
