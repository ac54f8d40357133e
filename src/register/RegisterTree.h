#pragma once

#include <QString>
#include <optional>

// The register tree: the responsible party at its root, the employers below
// it and each employer's bonds below them. The main window draws it; the
// business objects use it as the in-memory index of the register.
class TArvore {
public:
    struct RootEntry {
        int inscriptionType = 0;
        qint64 inscription = 0;
        QString kind;  // "R" responsible party only, "A" also an employer
    };

    bool HasEntries() const { return root_.has_value(); }
    const std::optional<RootEntry>& Root() const { return root_; }
    void SetRoot(const RootEntry& root) { root_ = root; }
    void SetRootKind(const QString& kind)
    {
        if (root_)
            root_->kind = kind;
    }
    void Clear() { root_.reset(); }

private:
    std::optional<RootEntry> root_;
};

// The program-wide tree.
TArvore& Arvore();
