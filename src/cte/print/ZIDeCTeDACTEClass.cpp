/*
 * Keeps the print component and its CT-e component linked on both sides, and takes the line-break
 * marker and the PDF folder from that link. Both have an answer without a component: a fixed
 * marker and the folder as given. The DACTE print operations here only raise their own name, so a
 * descendant has to override those it supports.
 */
#include "cte/print/ZIDeCTeDACTEClass.h"

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/model/CTeClasses.h"
#include "dfe/ZIDeVinculo.h"

namespace cte {

TZIDeCTeDACTEClass::TZIDeCTeDACTEClass() = default;

TZIDeCTeDACTEClass::~TZIDeCTeDACTEClass() { Revincular(m_cte, nullptr, this, &TZIDeCTe::DACTE, &TZIDeCTe::SetDACTE); }

void TZIDeCTeDACTEClass::SetZIDeCTE(TZIDeDFe *componente)
{
    // The type check comes first, so a wrong component raises before the old link is touched.
    auto *novo = DoTipo<TZIDeCTe, EZIDeDFeException>(componente, QStringLiteral("DACTE deve ser do tipo TZIDeCTE"));
    Revincular(m_cte, novo, this, &TZIDeCTe::DACTE, &TZIDeCTe::SetDACTE);
}

QString TZIDeCTeDACTEClass::CaractereQuebraDeLinha() const
{
    if (!m_cte)
        return QStringLiteral("|");
    return m_cte->Configuracoes().WebServices().QuebradeLinha();
}

QString TZIDeCTeDACTEClass::GetSeparadorPathPDF(const QString &pasta) const
{
    if (!m_cte || m_cte->Conhecimentos().Count() == 0)
        return pasta;
    const TCTe &cte = m_cte->Conhecimentos().Items(0)->CTe();
    TConfiguracoesCTe &conf = m_cte->Configuracoes();
    // The date follows the document only with EmissaoPathCTe; otherwise it is the moment of the
    // call.
    const QDateTime data = conf.Arquivos().EmissaoPathCTe() ? cte.ide.dhEmi : QDateTime::currentDateTime();
    QString modelo;
    if (conf.Arquivos().AdicionarLiteral()) {
        // A model not listed, such as 64, leaves the literal empty.
        switch (cte.ide.mod) {
        case 0: modelo = m_cte->NomeModeloDFe(); break;
        case 57: modelo = QStringLiteral("CTe"); break;
        case 67: modelo = QStringLiteral("CTeOS"); break;
        default: break;
        }
    }
    return conf.Arquivos().MontarPath(pasta, modelo, cte.emit.CNPJCPF, cte.emit.IE, data, modelo);
}

void TZIDeCTeDACTEClass::ImprimirDACTE(TCTe *) { throw EZIDeCTeException(QStringLiteral("ImprimirDACTE")); }
void TZIDeCTeDACTEClass::ImprimirDACTEPDF(TCTe *) { throw EZIDeCTeException(QStringLiteral("ImprimirDACTEPDF")); }
void TZIDeCTeDACTEClass::ImprimirDACTEPDF(QIODevice *, TCTe *)
{
    throw EZIDeCTeException(QStringLiteral("ImprimirDACTEPDF"));
}
void TZIDeCTeDACTEClass::NaoImplementado(const QString &entrada) const { throw EZIDeCTeException(entrada); }

} // namespace cte
