#pragma once

// The ICMS groups of the CT-e declared once, for the writer and the reader to
// walk: per group its element, the tax situations it stands for, the CST's alert
// id and its value fields in document order. Size and description of each field
// are the framework's ICMS catalogue's (CamposICMS), rates with two places. The
// simplified-regime group (ICMSSN: a fixed CST and an integer) is handled apart
// by both.

#include "cte/model/CTeClasses.h"

#include <vector>

namespace cte {
namespace ICMSCTe {

struct Campo {
    const char *tag;
    const char *id;  // alert id of the layout
    int ocorrencia;  // 1 required, 0 only when not zero
    Currency &(*valor)(TICMS &);
};

struct Grupo {
    const char *tag;
    // The situations the group stands for; with several, the CST read says which.
    std::vector<TCSTIcms> situacoes;
    const char *idCST;
    TCSTIcms &(*cst)(TICMS &);
    std::vector<Campo> campos;
    // vICMSDeson and cBenef, written after the fields when there is an exempted
    // amount; null for a group without them.
    double &(*vICMSDeson)(TICMS &);
    QString &(*cBenef)(TICMS &);
};

// The groups, in the order the reader looks for them (the last one present wins).
const std::vector<Grupo> &Grupos();
// The group that carries the situation, or null (ICMSSN and unknown situations).
const Grupo *GrupoDaSituacao(TCSTIcms situacao);

} // namespace ICMSCTe
} // namespace cte
