#pragma once

#include <QIcon>
#include <QString>

// The program's own icons, drawn as SVG and compiled in as resources.

// The register tree's image for a slot number (0 root, 1/9/24 employer idle,
// participating or closed, 3/11/23/25 worker idle, participating, closed or
// processed, 16 pending registration change); a null icon for other slots.
QIcon TreeIcon(int slot);
// A command or progress icon by its file name without ".svg" ("cmd-novo",
// "passo-concluido").
QIcon ZoltIcon(const QString& name);
