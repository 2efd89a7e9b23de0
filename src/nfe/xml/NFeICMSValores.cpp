/*
 * Binds ICMS tags to members of TICMS and moves amounts through that binding in both directions.
 * One list is the source for both: the lookup by tag builds an index from it, and the reader walks
 * it directly. A field added to the list is therefore known to both at once.
 */
#include "nfe/xml/NFeICMSValores.h"

#include "dfe/xml/ZIDeLeituraXml.h"

#include <QHash>

#include <stdexcept>

namespace NFeICMS {

// Rows hold pointers to members, not amounts, so one constant list serves every item. A tag must
// appear once: in the index a later duplicate would replace the earlier row.
const std::vector<ValorICMS> &Valores()
{
    static const std::vector<ValorICMS> v{
        {"pRedBC", &TICMS::pRedBC},
        {"vBC", &TICMS::vBC},
        {"pICMS", &TICMS::pICMS},
        {"vICMSOp", &TICMS::vICMSOp},
        {"pDif", &TICMS::pDif},
        {"vICMSDif", &TICMS::vICMSDif},
        {"vICMS", &TICMS::vICMS},
        {"vBCFCP", &TICMS::vBCFCP},
        {"pFCP", &TICMS::pFCP},
        {"vFCP", &TICMS::vFCP},
        {"pMVAST", &TICMS::pMVAST},
        {"pRedBCST", &TICMS::pRedBCST},
        {"vBCST", &TICMS::vBCST},
        {"pICMSST", &TICMS::pICMSST},
        {"vICMSST", &TICMS::vICMSST},
        {"vBCFCPST", &TICMS::vBCFCPST},
        {"pFCPST", &TICMS::pFCPST},
        {"vFCPST", &TICMS::vFCPST},
        {"pBCOp", &TICMS::pBCOp},
        {"vBCSTRet", &TICMS::vBCSTRet},
        {"vICMSSTRet", &TICMS::vICMSSTRet},
        {"vICMSDeson", &TICMS::vICMSDeson},
        {"vBCFCPSTRet", &TICMS::vBCFCPSTRet},
        {"pFCPSTRet", &TICMS::pFCPSTRet},
        {"vFCPSTRet", &TICMS::vFCPSTRet},
        {"pST", &TICMS::pST},
        {"pCredSN", &TICMS::pCredSN},
        {"vCredICMSSN", &TICMS::vCredICMSSN},
        {"vBCSTDest", &TICMS::vBCSTDest},
        {"vICMSSTDest", &TICMS::vICMSSTDest},
        {"pRedBCEfet", &TICMS::pRedBCEfet},
        {"vBCEfet", &TICMS::vBCEfet},
        {"pICMSEfet", &TICMS::pICMSEfet},
        {"vICMSEfet", &TICMS::vICMSEfet},
        {"vICMSSubstituto", &TICMS::vICMSSubstituto},
        {"vICMSSTDeson", &TICMS::vICMSSTDeson},
        {"pFCPDif", &TICMS::pFCPDif},
        {"vFCPDif", &TICMS::vFCPDif},
        {"vFCPEfet", &TICMS::vFCPEfet},
        {"adRemICMS", &TICMS::adRemICMS},
        {"vICMSMono", &TICMS::vICMSMono},
        {"adRemICMSReten", &TICMS::adRemICMSReten},
        {"vICMSMonoReten", &TICMS::vICMSMonoReten},
        {"vICMSMonoDif", &TICMS::vICMSMonoDif},
        {"adRemICMSRet", &TICMS::adRemICMSRet},
        {"vICMSMonoRet", &TICMS::vICMSMonoRet},
        {"qBCMono", &TICMS::qBCMono},
        {"qBCMonoReten", &TICMS::qBCMonoReten},
        {"pRedAdRem", &TICMS::pRedAdRem},
        {"qBCMonoRet", &TICMS::qBCMonoRet},
        {"vICMSMonoOp", &TICMS::vICMSMonoOp},
    };
    return v;
}

// The result refers into `c` itself, so it must not outlive that object. The tag has to match
// exactly, including case: "vBC" is found, "VBC" raises.
const Currency &Valor(const TICMS &c, const QString &tag)
{
    // Built once, on the first call, from the list above; later calls only look up.
    static const QHash<QString, Currency TICMS::*> membros = [] {
        QHash<QString, Currency TICMS::*> m;
        for (const ValorICMS &v : Valores())
            m.insert(QString::fromLatin1(v.tag), v.membro);
        return m;
    }();
    const auto it = membros.constFind(tag);
    if (it == membros.constEnd())
        throw std::logic_error("ICMS: tag sem campo na tabela de valores: " + tag.toStdString());
    return c.*(it.value());
}

// Every field of the list is assigned, even those the group lacks. Reading a second group into the
// same `c` would thus reset to zero what the first one gave, so one call per item is the rule.
void LerValores(TICMS &c, const TZIDeXmlNode *grupo)
{
    for (const ValorICMS &v : Valores())
        c.*v.membro = LeituraXml::Dinheiro(grupo, v.tag);
}

} // namespace NFeICMS
