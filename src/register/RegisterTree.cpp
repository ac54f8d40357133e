#include "register/RegisterTree.h"

TArvore& Arvore()
{
    static TArvore tree;
    return tree;
}
