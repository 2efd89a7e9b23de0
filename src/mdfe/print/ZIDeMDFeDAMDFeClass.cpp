/*
 * Keeps this print component and its MDF-e component pointing at each other, and answers two
 * questions from that component's settings. SetZIDeMDFe and the destructor go through the same
 * relinking helper, so both ends change together, and the queries fall back to plain values while
 * nothing is linked. The print operations here just raise their own name, so a derived class must
 * override those it offers.
 */
#include "mdfe/print/ZIDeMDFeDAMDFeClass.h"

#include "dfe/ZIDeVinculo.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/model/MDFeClasses.h"

#include <QDateTime>

namespace mdfe {

TZIDeMDFeDAMDFeClass::TZIDeMDFeDAMDFeClass() = default;

TZIDeMDFeDAMDFeClass::~TZIDeMDFeDAMDFeClass()
{
    // The component can outlive this object, so its pointer back must go before the object does.
    Revincular(m_mdfe, nullptr, this, &TZIDeMDFe::DAMDFE, &TZIDeMDFe::SetDAMDFE);
}

void TZIDeMDFeDAMDFeClass::SetZIDeMDFe(TZIDeDFe *componente)
{
    // The type is checked before the relink, so a throw leaves the present link as it was.
    auto *novo = DoTipo<TZIDeMDFe, EZIDeDFeException>(componente, QStringLiteral("DAMDFe deve ser do tipo TZIDeMDFe"));
    Revincular(m_mdfe, novo, this, &TZIDeMDFe::DAMDFE, &TZIDeMDFe::SetDAMDFE);
}

QString TZIDeMDFeDAMDFeClass::ObterQuebraDeLinha() const
{
    if (!m_mdfe)
        return QStringLiteral("|");
    return m_mdfe->Configuracoes().WebServices().QuebradeLinha();
}

QString TZIDeMDFeDAMDFeClass::GetSeparadorPathPDF(const QString &pasta) const
{
    if (!m_mdfe || m_mdfe->Manifestos().Count() == 0)
        return pasta;
    // The first manifest alone decides the folder, even when several are loaded.
    const TMDFe &m = m_mdfe->Manifestos().Items(0)->MDFe();
    TConfiguracoesMDFe &conf = m_mdfe->Configuracoes();
    const QDateTime data = conf.Arquivos().EmissaoPathMDFe() ? m.ide.dhEmi : QDateTime::currentDateTime();
    return conf.Arquivos().MontarPath(pasta, QStringLiteral("MDFe"), m.emit.CNPJCPF, m.emit.IE, data,
                                      QStringLiteral("MDFe"));
}

void TZIDeMDFeDAMDFeClass::ImprimirDAMDFe(TMDFe *) { throw EZIDeMDFeException(QStringLiteral("ImprimirDAMDFe")); }
void TZIDeMDFeDAMDFeClass::ImprimirDAMDFePDF(TMDFe *)
{
    throw EZIDeMDFeException(QStringLiteral("ImprimirDAMDFePDF"));
}
void TZIDeMDFeDAMDFeClass::ImprimirDAMDFePDF(QIODevice *, TMDFe *)
{
    throw EZIDeMDFeException(QStringLiteral("ImprimirDAMDFePDF"));
}
void TZIDeMDFeDAMDFeClass::ImprimirEVENTO(TMDFe *) { throw EZIDeMDFeException(QStringLiteral("ImprimirEVENTO")); }
void TZIDeMDFeDAMDFeClass::ImprimirEVENTOPDF(TMDFe *)
{
    throw EZIDeMDFeException(QStringLiteral("ImprimirEVENTOPDF"));
}
void TZIDeMDFeDAMDFeClass::ImprimirEVENTOPDF(QIODevice *, TMDFe *)
{
    throw EZIDeMDFeException(QStringLiteral("ImprimirEVENTOPDF"));
}

} // namespace mdfe
