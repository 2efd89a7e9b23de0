/*
 * Ties documents, events, printing and web services into one CT-e component and holds the rules
 * that choose an authoriser, a service address and a schema. The operations hand the CT-e's own
 * limits, messages, member pointers and lambdas to shared routines, and the lambdas lead back to
 * EnviarLote, EnviarLoteOS or ExecutarConsulta. Model, version and emission form are read from
 * Configuracoes() at each call, so a changed setting counts from the next one. The last two
 * methods work from a single TCTe and build the QR code address and the numeric contingency key.
 */
#include "cte/component/ZIDeCTe.h"

#include "cte/component/Conhecimentos.h"
#include "cte/model/CTeClasses.h"
#include "cte/print/ZIDeCTeDACTEClass.h"
#include "cte/webservices/InutCTe.h"
#include "cte/webservices/ZIDeCTeWebServices.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/ZIDeVinculo.h"

template class TZIDeImpressaoVinculada<cte::TZIDeCTeDACTEClass, cte::EZIDeCTeException, cte::TCTe,
                                       &cte::kNomeDACTE>;

namespace cte {

namespace {

// The modal elements inside infModal and their schemas, in the order they are looked for.
constexpr TModalSchema<TSchemaCTe> kModais[] = {
    {"rodo", TSchemaCTe::schcteModalRodoviario},     {"rodoOS", TSchemaCTe::schcteModalRodoviarioOS},
    {"aereo", TSchemaCTe::schcteModalAereo},         {"aquav", TSchemaCTe::schcteModalAquaviario},
    {"duto", TSchemaCTe::schcteModalDutoviario},     {"ferrov", TSchemaCTe::schcteModalFerroviario},
    {"multimodal", TSchemaCTe::schcteMultiModal},
};

} // namespace

// ---------------------------------------------------------------- lifecycle

TZIDeCTe::TZIDeCTe()
    : m_conhecimentos(std::make_unique<TConhecimentos>(this)),
      m_eventoCTe(std::make_unique<TEventoCTe>()),
      m_inutCTe(std::make_unique<TinutCTe>()),
      m_webServices(std::make_unique<TWebServices>(this))
{
}

// The print component is linked in both directions, so the link is cut before the members go;
// otherwise it would keep pointing at a destroyed component.
TZIDeCTe::~TZIDeCTe() { SetDACTE(nullptr); }

void TZIDeCTe::SetDACTE(TZIDeCTeDACTEClass *dacte)
{
    VincularImpressao(dacte, this, &TZIDeCTeDACTEClass::ZIDeCTE, &TZIDeCTeDACTEClass::SetZIDeCTE);
}

// ---------------------------------------------------------------- framework questions

QString TZIDeCTe::NomeSchemaDoServico(const QString &servico) const
{
    return SchemaDoServico(servico, &ServicoToLayOutCTe, &LayOutCTeToSchema, &SchemaCTeToStr);
}

QString TZIDeCTe::AutorizadorDaForma(TZIDeTipoEmissao forma)
{
    // Only forms that name their authoriser by themselves are answered. teDPEC gives an empty text
    // here because its authoriser depends on the state; ObterUFAutorizador works that out.
    switch (forma) {
    case TZIDeTipoEmissao::teSVCRS: return QStringLiteral("SVC-RS");
    case TZIDeTipoEmissao::teSVCSP: return QStringLiteral("SVC-SP");
    default: return {};
    }
}

QString TZIDeCTe::AutorizadorDaChave(const QString &chave)
{
    bool ok = false;
    // The emission form is part of the key, so the authoriser can be told without a loaded
    // document. A value StrParaTpEmis does not accept leaves ok false and the result empty.
    const TZIDeTipoEmissao forma = StrParaTpEmis(ok, QString::number(ZIDeDFeUtil::ExtrairTipoEmissaoChave(chave)));
    return ok ? AutorizadorDaForma(forma) : QString();
}

QString TZIDeCTe::NomeModeloDFe() const { return ModeloCTeToPrefixo(Configuracoes().Geral().ModeloDF()); }

// ---------------------------------------------------------------- operations

bool TZIDeCTe::Enviar(const QString &lote, bool imprimir, bool sincrono)
{
    // Results of an earlier batch are cleared first, so they cannot be taken for the answer to
    // this one.
    m_webServices->Recepcao().Limpar();
    m_webServices->RetRecepcao().Limpar();
    // A synchronous call takes one document, a batch up to 50. The limit follows sincrono for CT-e
    // OS too, although EnviarLoteOS is not given the flag.
    const int maximo = sincrono ? 1 : 50;
    // Printing requested without a linked DACTE is left out and does not stop the sending.
    return EnviarDocumentos(
        *m_conhecimentos, maximo, QStringLiteral("ERRO: Nenhum CT-e adicionado ao Lote"),
        QStringLiteral("ERRO: Conjunto de CT-e transmitidos (máximo de %1 CT-e) excedido. Quantidade atual: ").arg(maximo),
        imprimir && DACTE(),
        [&] {
            return Configuracoes().Geral().ModeloDF() == TModeloCTe::moCTeOS ? EnviarLoteOS(lote)
                                                                             : EnviarLote(lote, sincrono);
        },
        &Conhecimento::Confirmado);
}

bool TZIDeCTe::Consultar(const QString &chave, bool extrairEventos)
{
    return ConsultarChaveOuLista(*m_conhecimentos, chave, QStringLiteral("ERRO: Nenhum CT-e ou Chave Informada!"),
                                 [&](const QString &c) { ExecutarConsulta(c, extrairEventos); });
}

bool TZIDeCTe::EnviarEvento(qint64 lote)
{
    // An eventoCTe carries one event: a longer list is refused before anything is signed.
    static const TPreenchimentoEvento<TEventoCTe, TInfEventoCollectionItem, TInfEvento, Conhecimento> kEvento{
        &TEventoCTe::Evento,
        &TInfEventoCollectionItem::InfEvento,
        &TInfEvento::chCTe,
        &TInfEvento::CNPJ,
        [](const Conhecimento &d) { return d.CTe().emit.CNPJCPF; },
        [](const Conhecimento &d) { return d.CTe().procCTe.nProt; },
        1,
        QStringLiteral("CTe"),
        QStringLiteral("carregado"),
        QStringLiteral("do CT-e"),
    };
    // The table tells the shared routine where an event keeps its key and CNPJ, and how to take
    // the issuer's CNPJ and the protocol number from a loaded document. Its lambdas capture
    // nothing, so one static table serves every component.
    return EnviarEventos(*m_eventoCTe, lote, *m_conhecimentos, m_webServices->Consulta(), kEvento);
}

bool TZIDeCTe::EnviarLote(const QString &lote, bool sincrono) { return m_webServices->EnviarLote(lote, sincrono); }

bool TZIDeCTe::EnviarLoteOS(const QString &lote) { return m_webServices->EnviarLoteOS(lote); }

bool TZIDeCTe::EnviarLoteEvento(qint64 lote) { return EnviarEventosPeloServico(m_webServices->EnvEvento(), lote); }

QString TZIDeCTe::ConsultarProtocolo(const QString &chave)
{
    return ProtocoloPeloServico(m_webServices->Consulta(), chave);
}

bool TZIDeCTe::ExecutarConsulta(const QString &chave, bool extrairEventos)
{
    return ConsultarPeloServico(m_webServices->Consulta(), chave, extrairEventos);
}

// ---------------------------------------------------------------- services table and schemas

QString TZIDeCTe::ObterUFAutorizador() const
{
    const TConfiguracoesCTe &c = Configuracoes();
    switch (c.Geral().FormaEmissao()) {
    case TZIDeTipoEmissao::teDPEC: {
        // In this form the state code picks one of two authorisers: 35 gives SVC-RS, 43 gives
        // SVC-SP. A code in neither list gives an empty text.
        switch (c.WebServices().UFCodigo()) {
        case 11: case 12: case 13: case 14: case 15: case 16: case 17:
        case 21: case 22: case 23: case 24: case 25: case 27: case 28: case 29:
        case 31: case 32: case 33: case 41: case 42: case 43: case 52: case 53:
            return QStringLiteral("SVC-SP");
        case 26: case 35: case 50: case 51: return QStringLiteral("SVC-RS");
        default: return {};
        }
    }
    case TZIDeTipoEmissao::teSVCAN: return QStringLiteral("SVC-AN");
    case TZIDeTipoEmissao::teSVCRS: return QStringLiteral("SVC-RS");
    case TZIDeTipoEmissao::teSVCSP: return QStringLiteral("SVC-SP");
    default: return c.WebServices().UF();
    }
}

void TZIDeCTe::LerServicoDeParams(TLayOutCTe layout, double &versao, QString &url)
{
    LocalizarServicoDaFamilia(ObterUFAutorizador(), LayOutCTeToServico(layout),
                              VersaoCTeToDbl(Configuracoes().Geral().VersaoDF()), versao, url);
}

QString TZIDeCTe::LerVersaoDeParams(TLayOutCTe layout)
{
    return VersaoDoServico(LayOutCTeToServico(layout), VersaoCTeToDbl(Configuracoes().Geral().VersaoDF()));
}

QString TZIDeCTe::GerarNomeArqSchema(TLayOutCTe layout, double versao)
{
    return ArquivoSchemaDoServico(LayOutCTeToServico(layout), versao);
}

TSchemaCTe TZIDeCTe::IdentificarSchemaModal(const QString &xml) { return SchemaDoModal(xml, kModais); }

QString TZIDeCTe::GerarNomeArqSchemaModal(const QString &xml, double versao)
{
    return NomeArqSchema(IdentificarSchemaModal(xml), versao);
}

QString TZIDeCTe::NomeArqSchema(TSchemaCTe schema, double versao)
{
    return ArquivoSchemaOuNome(SchemaCTeToStr(schema), versao);
}

// ---------------------------------------------------------------- QR code and contingency text

QString TZIDeCTe::ObterURLQRCode(const TCTe &cte)
{
    QString url = ObterURLServico(QStringLiteral("CTe"), ZIDeDFeUtil::SiglaDoCodigoUF(cte.ide.cUF), cte.ide.tpAmb,
                                  QStringLiteral("URL-QRCode"), 0);
    // The parameters need a question mark before them; an address that already ends in one keeps
    // it.
    if (!url.contains(QLatin1Char('?')))
        url += QLatin1Char('?');
    const QString chave = ZIDeDFeUtil::CaracteresChave(cte.infCte.Id);
    url += QStringLiteral("chCTe=") + chave + QStringLiteral("&tpAmb=")
           + (cte.ide.tpAmb == TZIDeTipoAmbiente::taProducao ? QLatin1Char('1') : QLatin1Char('2'));
    // These two forms add a sign parameter, computed over the key alone and not the document. The
    // certificate is loaded before CalcHash is called, since the calculation depends on it.
    if (cte.ide.tpEmis == TZIDeTipoEmissao::teDPEC || cte.ide.tpEmis == TZIDeTipoEmissao::teFSDA) {
        SSL().CarregarCertificadoSeNecessario();
        url += QStringLiteral("&sign=") + QString::fromLatin1(SSL().CalcHash(chave.toUtf8(), dgstSHA1, outBase64, true));
    }
    return url;
}

QString TZIDeCTe::GerarChaveContingencia(const TCTe &cte)
{
    // The result is 35 digits and a check digit: 2 for the state, 1 for the emission form, 14 for
    // the taker's document, 14 for the amount, 1 for each of two ICMS flags and 2 for the day. The
    // widths must hold, because the check weights go by position.
    const TEndereco *endereco = nullptr;
    QString documento;
    // The taker is toma for model 67, else toma4 when its CNPJCPF is filled, else the party that
    // toma03 names. If none fits, endereco stays null and the state and document parts are left
    // out.
    if (cte.ide.mod == 67) {
        endereco = &cte.toma.enderToma;
        documento = cte.toma.CNPJCPF;
    } else if (!cte.ide.toma4.CNPJCPF.isEmpty()) {
        endereco = &cte.ide.toma4.enderToma;
        documento = cte.ide.toma4.CNPJCPF;
    } else {
        switch (cte.ide.toma03.toma) {
        case TpcteTomador::tmRemetente: endereco = &cte.rem.enderReme; documento = cte.rem.CNPJCPF; break;
        case TpcteTomador::tmExpedidor: endereco = &cte.exped.enderExped; documento = cte.exped.CNPJCPF; break;
        case TpcteTomador::tmRecebedor: endereco = &cte.receb.enderReceb; documento = cte.receb.CNPJCPF; break;
        case TpcteTomador::tmDestinatario: endereco = &cte.dest.enderDest; documento = cte.dest.CNPJCPF; break;
        default: break;
        }
    }
    const bool exterior = endereco && endereco->UF.trimmed().compare(QLatin1String("EX"), Qt::CaseInsensitive) == 0;

    QString texto;
    // Municipality codes begin with the state code, so 3550308 gives 35. A taker abroad gets 99
    // here and fourteen zeros as document.
    if (endereco)
        texto = exterior ? QStringLiteral("99")
                         : QString::number(endereco->cMun).left(2).rightJustified(2, QLatin1Char('0'));
    switch (cte.ide.tpEmis) {
    case TZIDeTipoEmissao::teContingencia:
    case TZIDeTipoEmissao::teDPEC: texto += QLatin1Char('2'); break;
    case TZIDeTipoEmissao::teFSDA: texto += QLatin1Char('5'); break;
    default: texto += QLatin1Char('0'); break;
    }
    // An 11-digit CPF gets three zeros in front. The document is expected as bare digits, since it
    // is cut at 14 characters before the padding.
    if (endereco)
        texto += exterior ? QStringLiteral("00000000000000")
                          : documento.trimmed().left(14).rightJustified(14, QLatin1Char('0'));
    // raw() counts ten-thousandths, so after rounding to two places the division by 100 is exact:
    // 1234,565 becomes 1234,57, raw 12345700, then 123457, written as 00000000123457.
    const qint64 centavos = cte.vPrest.vTPrest.roundedHalfUp(2).raw() / 100;
    texto += QString::number(centavos).rightJustified(14, QLatin1Char('0'));
    // Each flag is 1 when the tax has a value and 2 when it is zero.
    texto += cte.imp.ICMS.ICMS00.vICMS.isZero() ? QLatin1Char('2') : QLatin1Char('1');
    texto += cte.imp.ICMS.ICMSOutraUF.vICMSOutraUF.isZero() ? QLatin1Char('2') : QLatin1Char('1');
    texto += QString::number(cte.ide.dhEmi.date().day()).rightJustified(2, QLatin1Char('0'));

    // Check digit of the first 35 digits, weights 4,3,2,9,8,...,2 from the left.
    static const char kPesos[] = "43298765432987654329876543298765432";
    QString digitos;
    for (QChar ch : std::as_const(texto))
        if (ch.isDigit())
            digitos += ch;
    int digito = 0;
    // Without a taker only 19 digits exist; a short text like that gets check digit 0, and the
    // test keeps at(i) in range.
    if (digitos.size() >= 35) {
        int soma = 0;
        for (int i = 0; i < 35; ++i)
            soma += digitos.at(i).digitValue() * (kPesos[i] - '0');
        const int resto = soma % 11;
        // Remainders 0 and 1 would give 11 and 10, which do not fit one digit, so both become 0. A
        // sum of 431 leaves 2 and gives 9; 429 leaves 0 and gives 0.
        digito = resto <= 1 ? 0 : 11 - resto;
    }
    return texto + QString::number(digito);
}

} // namespace cte
