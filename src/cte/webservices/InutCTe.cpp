/*
 * Builds the XML request that voids a range of CT-e numbers and reads the authority's answer to
 * it. TinutCTe::GerarXML derives the identifier from the request's fields, writes the groups in
 * order into its own generator and gathers alerts along the way. TRetInutCTe::LerXml hands the
 * text held by its reader to the shared LerInutilizacao, with the CT-e element names. Each
 * TinutCTe owns a generator, a reader and one answer object.
 */
#include "cte/webservices/InutCTe.h"

#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeValorXml.h"
#include "dfe/xml/ZIDeLeitor.h"
#include "platform/core/ValidadorDocumento.h"

namespace cte {

namespace {

// Pads with zeros on the left but never cuts: 7 in three places gives "007", while 1234 in three
// places stays "1234" and lengthens whatever is built from it.
QString Fixo(int valor, int tamanho) { return QString::number(valor).rightJustified(tamanho, QLatin1Char('0')); }

} // namespace

// ---------------------------------------------------------------- TRetInutCTe

TRetInutCTe::TRetInutCTe()
    : m_leitor(std::make_unique<TLeitor>())
{
}

TRetInutCTe::~TRetInutCTe() = default;

// The names tell the shared reader which CT-e elements to look for, and the three pointers let it
// fill this class's own CNPJ and number range. The name table is static, so it is built on the
// first call and reused.
bool TRetInutCTe::LerXml()
{
    static const NomesInutilizacao nomes{LeituraResposta::kNamespaceCTe,
                                         QStringLiteral("retInutCTe"),
                                         {QStringLiteral("ProcInutCTe"), QStringLiteral("procInutCTe")},
                                         QStringLiteral("inutCTe"),
                                         "nCTIni",
                                         "nCTFin",
                                         true,
                                         true};
    return LerInutilizacao(m_leitor->Arquivo(), nomes, {&CNPJ, &nCTIni, &nCTFin});
}

// ---------------------------------------------------------------- TinutCTe

TinutCTe::TinutCTe()
    : m_gerador(std::make_unique<TGerador>()),
      m_leitor(std::make_unique<TLeitor>()),
      m_ret(std::make_unique<TRetInutCTe>())
{
    m_gerador->Opcoes().QuebraLinha = QStringLiteral(";");
}

TinutCTe::~TinutCTe() = default;

bool TinutCTe::GerarXML()
{
    TGerador &g = *m_gerador;
    // The cleaned document is used for the identifier, the CNPJ field and the validity check, so
    // the three cannot disagree over punctuation.
    const QString cnpj = ValidadorDocumento::caracteresDocumento(CNPJ);
    // The year is not part of the identifier.
    ID = QStringLiteral("ID") + Fixo(cUF, 2) + cnpj + Fixo(modelo, 2) + Fixo(serie, 3) + Fixo(nCTIni, 9)
         + Fixo(nCTFin, 9);

    // The generator outlives the call, so the text and alerts of an earlier run are dropped first;
    // an old alert would make the result false for a corrected request.
    g.setArquivoFormatoXML(QString());
    g.ListaDeAlertas().clear();
    // The attributes are written as part of the tag's own text, which is why their values are
    // escaped here. The matching closing call further down names the element only.
    g.GerarGrupo(QStringLiteral("inutCTe xmlns=\"") + LeituraResposta::kNamespaceCTe + QStringLiteral("\" versao=\"")
                 + EscaparTextoXml(versao) + QLatin1Char('"'));
    g.GerarGrupo(QStringLiteral("infInut Id=\"") + EscaparTextoXml(ID) + QLatin1Char('"'));
    // The parts other than the document take at least 2+2+2+3+9+9 = 27 characters, so a
    // 14-character CNPJ gives 41. With the numbers within their widths, the alert comes when the
    // document has fewer than 12 characters. Alerts do not stop the writing: the request is still
    // completed.
    if (ID.size() < 39)
        g.AdicionarAlerta(QStringLiteral("DP04"), QStringLiteral("ID"), QString(),
                          QStringLiteral("ID de inutilização inválido"));
    using TV = TTipoValorXml;
    g.GerarCampo(TV::tvTexto, QStringLiteral("DP05"), QStringLiteral("tpAmb"), 1, 1, 1, TipoAmbienteParaTexto(tpAmb),
                 QStringLiteral("Identificação do Ambiente"));
    g.GerarCampo(TV::tvTexto, QStringLiteral("DP06"), QStringLiteral("xServ"), 10, 10, 1, QStringLiteral("INUTILIZAR"));
    g.GerarCampo(TV::tvInteiro, QStringLiteral("DP07"), QStringLiteral("cUF"), 2, 2, 1, cUF,
                 QStringLiteral("Código IBGE da UF"));
    if (!ZIDeDFeUtil::ValidarCodigoUF(cUF))
        g.AdicionarAlerta(QStringLiteral("DP07"), QStringLiteral("cUF"), QStringLiteral("Código IBGE da UF"),
                          QStringLiteral("Conteúdo inválido"));
    // Changes the member, but a repeated call is harmless: 2024 becomes 24, and 24 is then left
    // alone.
    if (ano > 2000)
        ano -= 2000;
    g.GerarCampo(TV::tvInteiro, QStringLiteral("DP08"), QStringLiteral("ano"), 2, 2, 1, ano, QStringLiteral("Ano"));
    g.GerarCampo(TV::tvTexto, QStringLiteral("DP09"), QStringLiteral("CNPJ"), 14, 14, 1, cnpj,
                 QStringLiteral("CNPJ(MF)"));
    if (!ZIDeDFeUtil::CNPJValido(cnpj))
        g.AdicionarAlerta(QStringLiteral("DP09"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"),
                          QStringLiteral("Conteúdo inválido"));
    g.GerarCampo(TV::tvInteiro, QStringLiteral("DP10"), QStringLiteral("mod"), 2, 2, 1, modelo,
                 QStringLiteral("Modelo do Documento Fiscal"));
    g.GerarCampo(TV::tvInteiro, QStringLiteral("DP11"), QStringLiteral("serie"), 1, 3, 1, serie,
                 QStringLiteral("Série do Documento Fiscal"));
    g.GerarCampo(TV::tvInteiro, QStringLiteral("DP12"), QStringLiteral("nCTIni"), 1, 9, 1, nCTIni,
                 QStringLiteral("Numero inicial"));
    g.GerarCampo(TV::tvInteiro, QStringLiteral("DP13"), QStringLiteral("nCTFin"), 1, 9, 1, nCTFin,
                 QStringLiteral("Numero final"));
    // Equal numbers pass, as a range may hold a single number.
    if (nCTIni > nCTFin)
        g.AdicionarAlerta(QStringLiteral("DP13"), QStringLiteral("nCTFin"), QStringLiteral("Numero final"),
                          QStringLiteral("O numero final não pode ser menor que o inicial"));
    g.GerarCampo(TV::tvTexto, QStringLiteral("CP14"), QStringLiteral("xJust"), 15, 255, 1, xJust,
                 QStringLiteral("Justificativa"));
    g.GerarGrupo(QStringLiteral("/infInut"));
    // The signature is written only once it has a URI. It goes after infInut is closed and before
    // inutCTe is, so it stands beside the group it refers to, and it takes over this generator's
    // indentation setting first.
    if (!Signature.URI.isEmpty()) {
        Signature.Gerador().Opcoes().IdentarXML = g.Opcoes().IdentarXML;
        Signature.GerarXml();
        g.GerarTexto(Signature.Gerador().ArquivoFormatoXML());
    }
    g.GerarGrupo(QStringLiteral("/inutCTe"));
    return g.ListaDeAlertas().isEmpty();
}

} // namespace cte
