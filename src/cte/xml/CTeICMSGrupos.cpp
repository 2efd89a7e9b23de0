/*
 * Declares the ICMS groups as data: a row ties a group element to its tax situations and to
 * captureless functions that return a reference into the TICMS they are given, so the same row can
 * read a value or store one. The list is built once, and the search at the end returns pointers
 * into it, which stay valid because it does not change afterwards.
 */
#include "cte/xml/CTeICMSGrupos.h"

#include <algorithm>

namespace cte {
namespace ICMSCTe {

namespace {

// The tag is the member's own name turned into text, so the two cannot drift apart: vBC with
// ICMS00 gives the tag "vBC" and a reference to i.ICMS00.vBC.
#define CTE_CAMPO(grupo, campo, id, ocorrencia)                                                                        \
    Campo { #campo, id, ocorrencia, [](TICMS &i) -> Currency & { return i.grupo.campo; } }
#define CTE_CST(grupo) [](TICMS &i) -> TCSTIcms & { return i.grupo.CST; }
// Expands to two initialisers, vICMSDeson and then cBenef, so it must stand last in a row.
#define CTE_DESON(grupo)                                                                                               \
    [](TICMS &i) -> double & { return i.grupo.vICMSDeson; }, [](TICMS &i) -> QString & { return i.grupo.cBenef; }

} // namespace

const std::vector<Grupo> &Grupos()
{
    // ICMS00 has null in place of both exemption functions, so test them before calling.
    static const std::vector<Grupo> grupos{
        {"ICMS00",
         {TCSTIcms::cst00},
         "#217",
         CTE_CST(ICMS00),
         {CTE_CAMPO(ICMS00, vBC, "#218", 1), CTE_CAMPO(ICMS00, pICMS, "#219", 1),
          CTE_CAMPO(ICMS00, vICMS, "#220", 1)},
         nullptr,
         nullptr},
        {"ICMS20",
         {TCSTIcms::cst20},
         "#217",
         CTE_CST(ICMS20),
         {CTE_CAMPO(ICMS20, pRedBC, "#223", 1), CTE_CAMPO(ICMS20, vBC, "#224", 1),
          CTE_CAMPO(ICMS20, pICMS, "#225", 1), CTE_CAMPO(ICMS20, vICMS, "#226", 1)},
         CTE_DESON(ICMS20)},
        {"ICMS45", {TCSTIcms::cst40, TCSTIcms::cst41, TCSTIcms::cst51}, "#228", CTE_CST(ICMS45), {}, CTE_DESON(ICMS45)},
        {"ICMS60",
         {TCSTIcms::cst60},
         "#230",
         CTE_CST(ICMS60),
         {CTE_CAMPO(ICMS60, vBCSTRet, "#231", 1), CTE_CAMPO(ICMS60, vICMSSTRet, "#232", 1),
          CTE_CAMPO(ICMS60, pICMSSTRet, "#233", 1), CTE_CAMPO(ICMS60, vCred, "#234", 0)},
         CTE_DESON(ICMS60)},
        {"ICMS90",
         {TCSTIcms::cst90},
         "#236",
         CTE_CST(ICMS90),
         {CTE_CAMPO(ICMS90, pRedBC, "#237", 0), CTE_CAMPO(ICMS90, vBC, "#238", 1),
          CTE_CAMPO(ICMS90, pICMS, "#239", 1), CTE_CAMPO(ICMS90, vICMS, "#240", 1),
          CTE_CAMPO(ICMS90, vCred, "#241", 0)},
         CTE_DESON(ICMS90)},
        {"ICMSOutraUF",
         {TCSTIcms::cstICMSOutraUF},
         "#243",
         CTE_CST(ICMSOutraUF),
         {CTE_CAMPO(ICMSOutraUF, pRedBCOutraUF, "#244", 0),
          CTE_CAMPO(ICMSOutraUF, vBCOutraUF, "#245", 1),
          CTE_CAMPO(ICMSOutraUF, pICMSOutraUF, "#246", 1),
          CTE_CAMPO(ICMSOutraUF, vICMSOutraUF, "#247", 1)},
         CTE_DESON(ICMSOutraUF)},
    };
    return grupos;
}

#undef CTE_CAMPO
#undef CTE_CST
#undef CTE_DESON

const Grupo *GrupoDaSituacao(TCSTIcms situacao)
{
    // For cst51 the first two rows do not match and the third, ICMS45, has it in its list of
    // three, so that row is returned.
    for (const Grupo &g : Grupos())
        if (std::find(g.situacoes.begin(), g.situacoes.end(), situacao) != g.situacoes.end())
            return &g;
    return nullptr;
}

} // namespace ICMSCTe
} // namespace cte
