/*
 * Runs the NF-e and NFC-e operations by handing this component's own notes, event document and web
 * services to the shared base-class routines, along with the limits, texts and callbacks those
 * need. Sends and queries come back through virtual operations such as EnviarLote and
 * ExecutarConsulta, which reach the services holder. Questions about addresses and schemas first
 * pick a section, version or service name and then ask the services table; NFC-e addresses are
 * kept in a cache that a forced reload empties. The QR code text depends on that cache, on the CSC
 * settings and, when its version carries the digest, on a note already signed.
 */
#include "nfe/ZIDeNFe.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/ZIDeVinculo.h"
#include "nfe/NotasFiscais.h"
#include "nfe/danfe/ZIDeDFeDANFeReport.h"
#include "nfe/webservices/ZIDeNFeWebServices.h"
#include "nfe/xml/NFeXmlWriterApoio.h"
#include "platform/core/ValidadorDocumento.h"

#include <QCryptographicHash>

#include <cmath>

// ---------------------------------------------------------------- TZIDeNFe

TZIDeNFe::TZIDeNFe()
    : m_notas(std::make_unique<TNotasFiscais>(this)),
      m_cartaCorrecao(std::make_unique<TCartaCorrecao>()),
      m_eventoNFe(std::make_unique<TEventoNFe>()),
      m_inutNFe(std::make_unique<TinutNFe>()),
      m_webServices(std::make_unique<TWebServices>(this))
{
}

TZIDeNFe::~TZIDeNFe()
{
    // The print component is unlinked while this object is still whole, so it keeps no pointer to
    // a destroyed component.
    SetDANFE(nullptr);
    // The services holder was built over this component, so it goes while the notes still exist.
    m_webServices.reset();
    m_notas.reset();
}

void TZIDeNFe::SetDANFE(TZIDeDFeDANFeReport *danfe)
{
    VincularImpressao(danfe, this, &TZIDeDFeDANFeReport::ZIDeNFe, &TZIDeDFeDANFeReport::SetZIDeNFe);
}

// ---- what the print components read of the component

int TZIDeNFe::QuantidadeNotas() const { return m_notas->Count(); }

// The reference points into the loaded note, so it must not be kept after that note leaves the
// list.
TNFe &TZIDeNFe::Nota(int indice) const { return m_notas->Items(indice)->NFe(); }

QString TZIDeNFe::QuebradeLinha() const { return Configuracoes().WebServices().QuebradeLinha(); }

// The cast picks the non-const overload, which may fill the address cache; without it this
// function would call itself without end.
QString TZIDeNFe::MontarURLQRCode(const TNFe &nfe) const { return const_cast<TZIDeNFe *>(this)->MontarURLQRCode(nfe); }

QString TZIDeNFe::MontarURLConsultaNFCe(int cUF, TZIDeTipoAmbiente tpAmb, double versao) const
{
    return const_cast<TZIDeNFe *>(this)->MontarURLConsultaNFCe(cUF, tpAmb, versao);
}

QString TZIDeNFe::NomeSchemaDoServico(const QString &servico) const
{
    return SchemaDoServico(servico, &ServicoToLayOut, &LayOutToSchema, &SchemaNFeToStr);
}

QString TZIDeNFe::NomeModeloDFe() const { return ModeloDFToPrefixo(Configuracoes().Geral().ModeloDF()); }

bool TZIDeNFe::Enviar(const QString &lote, bool imprimir, bool sincrono, bool zipado)
{
    // Printing is asked for only when a DANFE is linked. The batch goes out through the virtual
    // EnviarLote, so a derived class can replace the sending and keep the rest.
    return EnviarDocumentos(
        *m_notas, 50, QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"),
        QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: "),
        imprimir && DANFE(), [&] { return EnviarLote(lote, sincrono, zipado); }, &NotaFiscal::Confirmada);
}

bool TZIDeNFe::EnviarEvento(qint64 lote)
{
    // Built once, at the first call, and shared by every component: its functions capture nothing
    // and take the note as an argument, so no state of one component may be put here.
    static const TPreenchimentoEvento<TEventoNFe, NFeEvento::TInfEventoCollectionItem, NFeEvento::TInfEvento,
                                      NotaFiscal>
        kEvento{
            &TEventoNFe::evento,
            &NFeEvento::TInfEventoCollectionItem::infEvento,
            &NFeEvento::TInfEvento::chNFe,
            &NFeEvento::TInfEvento::CNPJCPF,
            [](const NotaFiscal &d) { return d.NFe().emit.CNPJCPF; },
            [](const NotaFiscal &d) { return d.NFe().protNFe.nProt; },
            20,
            QStringLiteral("NFe"),
            QStringLiteral("carregada"),
            QStringLiteral("da NF-e"),
        };
    return EnviarEventos(*m_eventoNFe, lote, *m_notas, m_webServices->Consulta(), kEvento);
}

bool TZIDeNFe::Consultar(const QString &chave, bool extrairEventos)
{
    // The callback drops the result of ExecutarConsulta, so a failed query of one key does not
    // show in the value returned here.
    return ConsultarChaveOuLista(*m_notas, chave,
                                 QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"),
                                 [&](const QString &c) { ExecutarConsulta(c, extrairEventos); });
}

bool TZIDeNFe::ExecutarConsulta(const QString &chave, bool extrairEventos)
{
    return ConsultarPeloServico(m_webServices->Consulta(), chave, extrairEventos);
}

bool TZIDeNFe::EnviarLote(const QString &lote, bool sincrono, bool zipado)
{
    return m_webServices->Envia(lote, sincrono, zipado);
}

bool TZIDeNFe::EnviarLoteEvento(qint64 lote) { return EnviarEventosPeloServico(m_webServices->EnvEvento(), lote); }

QString TZIDeNFe::ConsultarProtocolo(const QString &chave)
{
    return ProtocoloPeloServico(m_webServices->Consulta(), chave);
}

QString TZIDeNFe::AutorizadorDaForma(TZIDeTipoEmissao forma)
{
    switch (forma) {
    case TZIDeTipoEmissao::teSVCAN: return QStringLiteral("SVC-AN");
    case TZIDeTipoEmissao::teSVCRS: return QStringLiteral("SVC-RS");
    default: return {};
    }
}

QString TZIDeNFe::AutorizadorDaChave(const QString &chave)
{
    // A type that StrParaTpEmis does not accept gives an empty section, just as an ordinary form
    // does, so callers can't tell the two apart.
    bool ok = false;
    const TZIDeTipoEmissao forma = StrParaTpEmis(ok, QString::number(ZIDeDFeUtil::ExtrairTipoEmissaoChave(chave)));
    return ok ? AutorizadorDaForma(forma) : QString();
}

bool TZIDeNFe::UsaAutorizacao(TpcnVersaoDF versao, TpcnModeloDF modelo, int cUF)
{
    // Relies on the version enumerators being in ascending order. With model moNFCe and state 13,
    // ve310 gives false and ve400 gives true; with state 35, ve310 gives true as well.
    if (versao < TpcnVersaoDF::ve310)
        return false;
    return !(versao == TpcnVersaoDF::ve310 && modelo == TpcnModeloDF::moNFCe && cUF == 13);
}

QString TZIDeNFe::NomeArqSchema(TLayOut layout, double versao)
{
    return ArquivoSchemaDoServico(LayOutToServico(layout), versao);
}

QString TZIDeNFe::NomeArqSchemaEvento(TSchemaNFe schema, double versao)
{
    // Version 0 means there is no schema to name, so no path is built.
    if (versao == 0)
        return {};
    QString pasta = Configuracoes().Arquivos().PathSchemas();
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    QString nome = SchemaEventoToStr(schema);
    // The EPEC schema has one file per document model, so the model prefix joins the name before
    // the version: folder "/schemas" and version 1 end as "/schemas/", name, prefix, "_v1.00.xsd".
    if (schema == TSchemaNFe::schEnvEPEC)
        nome += NomeModeloDFe();
    return pasta + nome + QStringLiteral("_v") + QString::number(versao, 'f', 2) + QStringLiteral(".xsd");
}

QString TZIDeNFe::VersaoServicoLayout(TLayOut layout)
{
    return VersaoDoServico(LayOutToServico(layout), VersaoDFToDbl(Configuracoes().Geral().VersaoDF()));
}

TServicoLayout TZIDeNFe::ServicoDoLayout(TLayOut layout)
{
    TConfiguracoesNFe &c = Configuracoes();
    // A contingency form overrides the configured state: teSVCAN looks in section "SVC-AN"
    // whatever the UF, while a form without its own authoriser falls back to the UF.
    QString secao = AutorizadorDaForma(c.Geral().FormaEmissao());
    if (secao.isEmpty())
        secao = c.WebServices().UF();
    TServicoLayout r;
    // Set before the lookup because the call below takes it as the version wanted.
    r.versao = VersaoDFToDbl(c.Geral().VersaoDF());
    LocalizarServico(NomeModeloDFe(), secao, c.WebServices().Ambiente(), LayOutToServico(layout), r.versao, r.url,
                     r.servico, r.soapAction);
    return r;
}

TpcnVersaoQrCode TZIDeNFe::VersaoQRCodeEfetiva(TpcnVersaoQrCode configurada, double versaoNota)
{
    // Compared in whole hundredths because 3.10 has no exact binary form. A 3.10 note gives 310
    // and so veqr000 whatever is configured; a 4.00 note gives 400, and there a configured veqr000
    // is raised to veqr100.
    if (std::lround(versaoNota * 100) <= 310)
        return TpcnVersaoQrCode::veqr000;
    return configurada == TpcnVersaoQrCode::veqr000 ? TpcnVersaoQrCode::veqr100 : configurada;
}

QString TZIDeNFe::UFDoCodigo(int cUF) const
{
    const QString sigla = ZIDeDFeUtil::SiglaDoCodigoUF(cUF);
    if (!sigla.isEmpty())
        return sigla;
    throw EZIDeNFeException(QStringLiteral("Código de UF inválido: %1").arg(cUF));
}

void TZIDeNFe::ExigirCSC() const
{
    // SetIdCSC stores "000000" for a text that is not a positive number, so the test for id <= 0
    // also catches ids that were refused when set.
    const TGeralConfNFe &g = Configuracoes().Geral();
    bool ok = false;
    const qlonglong id = g.IdCSC().toLongLong(&ok);
    if (g.CSC().isEmpty() || !ok || id <= 0)
        throw EZIDeNFeException(QStringLiteral(
            "NFC-e exige o Código de Segurança do Contribuinte (CSC) e o seu identificador (IdCSC). "
            "Informe-os na configuração fiscal."));
}

void TZIDeNFe::CarregarServicos(bool somenteSeNecessario)
{
    // Cleared before the reload, so even a reload that raises leaves no address of the older table
    // behind.
    if (!somenteSeNecessario)
        m_urlsNFCe.clear();
    TZIDeDFe::CarregarServicos(somenteSeNecessario);
}

QString TZIDeNFe::URLNFCe(const QString &servico, const QString &uf, TZIDeTipoAmbiente ambiente, double versao)
{
    // All four parts are needed, since the same service has different addresses by state,
    // environment and version. The version is written with two decimals, so 2 becomes "2.00".
    const QString chave = servico + QLatin1Char('|') + uf + QLatin1Char('|') + QString::number(int(ambiente))
                          + QLatin1Char('|') + QString::number(versao, 'f', 2);
    auto it = m_urlsNFCe.constFind(chave);
    if (it != m_urlsNFCe.constEnd())
        return *it;
    const QString url = ObterURLServico(QStringLiteral("NFCe"), uf, ambiente, servico, versao);
    // Whatever the table answers is kept, an empty text included, until CarregarServicos(false) is
    // called.
    m_urlsNFCe.insert(chave, url);
    return url;
}

QString TZIDeNFe::MontarURLConsultaNFCe(int cUF, TZIDeTipoAmbiente ambiente, double versaoNota)
{
    // The address is looked up by QR code version, not by note layout: a 4.00 note configured with
    // veqr200 asks for that version's address.
    const TpcnVersaoQrCode v = VersaoQRCodeEfetiva(Configuracoes().Geral().VersaoQRCode(), versaoNota);
    return URLNFCe(QStringLiteral("URL-ConsultaNFCe"), UFDoCodigo(cUF), ambiente, VersaoQrCodeToDbl(v));
}

namespace {

QString Hexa(const QString &texto)
{
    // Works on the UTF-8 bytes of the text: "A1" becomes "4131".
    return QString::fromLatin1(texto.toUtf8().toHex().toUpper());
}

QString Sha1Hexa(const QString &texto)
{
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
}

QString CDest(const TNFe &nfe)
{
    // A foreign id wins over the CNPJ or CPF. The result can be empty, and version 1 then leaves
    // the parameter out.
    if (!nfe.dest.idEstrangeiro.trimmed().isEmpty())
        return nfe.dest.idEstrangeiro.trimmed();
    return ValidadorDocumento::caracteresDocumento(nfe.dest.CNPJCPF);
}

QString DiaDuasCasas(const QDateTime &d) { return QString::number(d.date().day()).rightJustified(2, QLatin1Char('0')); }

} // namespace

QString TZIDeNFe::MontarURLQRCode(const TNFe &nfe)
{
    // Checked before the version is chosen, so it holds for version 3 too, whose text carries no
    // CSC. It also ensures that the id converts to a positive number below.
    ExigirCSC();
    const TGeralConfNFe &g = Configuracoes().Geral();
    const TpcnVersaoQrCode versao = VersaoQRCodeEfetiva(g.VersaoQRCode(), nfe.infNFe.versao);
    const QString chave = ZIDeDFeUtil::CaracteresChave(nfe.infNFe.Id);
    const QString ambiente = TpAmbParaStr(nfe.ide.tpAmb);
    const QString csc = g.CSC();
    const qlonglong idToken = g.IdCSC().toLongLong();
    // These states take the digest, and in version 1 the date, in lower-case hexadecimal. The
    // change is made before hashing, so the hash covers the text as sent; the hash itself stays
    // upper case.
    const bool minusculas = nfe.ide.cUF == 35 || nfe.ide.cUF == 41 || nfe.ide.cUF == 50;
    const QString uf = UFDoCodigo(nfe.ide.cUF);
    const QString vNF = nfe.total.ICMSTot.vNF.toPlain(2);
    // The hexadecimal is of the digest's characters as written in the signature, not of decoded
    // bytes. It is empty until the note is signed.
    QString digVal = Hexa(nfe.Signature.DigestValue);
    if (minusculas)
        digVal = digVal.toLower();

    auto endereco = [&](double v) {
        return URLNFCe(QStringLiteral("URL-QRCode"), uf, nfe.ide.tpAmb, v);
    };
    // Some addresses may already carry "?p=", which must not appear twice.
    auto comP = [](const QString &url) {
        return url.contains(QLatin1String("?p=")) ? url : url + QStringLiteral("?p=");
    };

    if (versao == TpcnVersaoQrCode::veqr200) {
        // Online, with environment 1 and id 1, the text is key|2|1|1|hash. Emission type 9 puts
        // day, total and digest before the id. The hash also covers the CSC, joined to the id
        // without a bar, but the CSC itself is never written in the address.
        QString p = chave + QStringLiteral("|2|") + ambiente + QLatin1Char('|');
        if (ZIDeDFeUtil::ExtrairTipoEmissaoChave(chave) == 9)
            p += DiaDuasCasas(nfe.ide.dhEmi) + QLatin1Char('|') + vNF + QLatin1Char('|') + digVal + QLatin1Char('|');
        const QString token = QString::number(idToken);
        return comP(endereco(2)) + p + token + QLatin1Char('|') + Sha1Hexa(p + token + csc);
    }
    if (versao == TpcnVersaoQrCode::veqr300) {
        // Online the text ends at the environment; only emission type 9 adds the fields below.
        QString p = chave + QStringLiteral("|3|") + ambiente;
        if (ZIDeDFeUtil::ExtrairTipoEmissaoChave(chave) == 9) {
            const QString doc = ValidadorDocumento::caracteresDocumento(nfe.dest.CNPJCPF);
            QString tipo;
            if (doc.size() == 14)
                tipo = QStringLiteral("1");
            else if (doc.size() == 11)
                tipo = QStringLiteral("2");
            else if (!nfe.dest.idEstrangeiro.trimmed().isEmpty())
                tipo = QStringLiteral("3");
            // The bars stay even when there is no recipient, so each field keeps its place: day 5
            // and total 10.00 give "|05|10.00||".
            p += QLatin1Char('|') + DiaDuasCasas(nfe.ide.dhEmi) + QLatin1Char('|') + vNF + QLatin1Char('|') + tipo
                 + QLatin1Char('|') + CDest(nfe);
            // The hash is taken over p as it stands before this statement, so it does not cover
            // the bar added with it.
            p += QLatin1Char('|')
                 + QString::fromLatin1(SSL().CalcHash(p.toUtf8(), dgstSHA1, outBase64, true));
        }
        return comP(endereco(3)) + p;
    }

    // Version 1.
    const QString cDest = CDest(nfe);
    // Versions other than veqr200 and veqr300 end here, veqr000 included, and all write
    // nVersao=100.
    QString dhEmi = Hexa(NFeApoio::DataHoraComFuso(nfe.ide.dhEmi, nfe.ide.cUF, Configuracoes().WebServices().TimeZoneConf()));
    if (minusculas)
        dhEmi = dhEmi.toLower();
    const QString p = QStringLiteral("chNFe=") + chave + QStringLiteral("&nVersao=100&tpAmb=") + ambiente
                      + (cDest.isEmpty() ? QString() : QStringLiteral("&cDest=") + cDest) + QStringLiteral("&dhEmi=")
                      + dhEmi + QStringLiteral("&vNF=") + vNF + QStringLiteral("&vICMS=")
                      + nfe.total.ICMSTot.vICMS.toPlain(2) + QStringLiteral("&digVal=") + digVal
                      + QStringLiteral("&cIdToken=");
    // Version 1 writes the id with six digits; an id of more digits is written whole.
    const QString token = QString::number(idToken).rightJustified(6, QLatin1Char('0'));
    const QString url = endereco(1);
    // An address that already has a query is continued with "&". The hash covers the parameters
    // from chNFe through the id, then the CSC, but not the address.
    return url + (url.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?")) + p + token
           + QStringLiteral("&cHashQRCode=") + Sha1Hexa(p + token + csc);
}

// The parts have fixed widths, 2+1+14+14+1+1+2+1 = 36, so each value is padded and none may be
// left out.
QString TZIDeNFe::MontarChaveContingencia(const TNFe &nfe)
{
    const bool exterior = nfe.dest.enderDest.UF.trimmed().compare(QLatin1String("EX"), Qt::CaseInsensitive) == 0;
    QString chave;
    if (exterior) {
        chave = QStringLiteral("99");
    } else {
        // An outgoing note takes the state from the recipient's municipality, others from the
        // issuer's: 3550308 gives "35".
        const int cMun = nfe.ide.tpNF == TTipoNFe::tnSaida ? nfe.dest.enderDest.cMun : nfe.emit.enderEmit.cMun;
        chave = QString::number(cMun).left(2).rightJustified(2, QLatin1Char('0'));
    }
    switch (nfe.ide.tpEmis) {
    case TZIDeTipoEmissao::teContingencia:
    case TZIDeTipoEmissao::teFSDA:
    case TZIDeTipoEmissao::teSVCAN:
    case TZIDeTipoEmissao::teSVCRS: chave += TpEmisParaStr(nfe.ide.tpEmis); break;
    default: chave += QLatin1Char('0'); break;
    }
    // An 11-digit CPF gets three leading zeros; a recipient abroad is written as zeros only.
    chave += exterior ? QStringLiteral("00000000000000")
                      : nfe.dest.CNPJCPF.trimmed().left(14).rightJustified(14, QLatin1Char('0'));
    // The total goes in cents without a separator: 10.00 gives 1000, written "00000000001000".
    const qint64 centavos = nfe.total.ICMSTot.vNF.roundedHalfUp(2).raw() / 100;
    chave += QString::number(centavos).rightJustified(14, QLatin1Char('0'));
    // For each of the two taxes, 1 says there is an amount and 2 says it is zero.
    chave += nfe.total.ICMSTot.vICMS.isZero() ? QLatin1Char('2') : QLatin1Char('1');
    chave += nfe.total.ICMSTot.vST.isZero() ? QLatin1Char('2') : QLatin1Char('1');
    chave += DiaDuasCasas(nfe.ide.dhEmi);
    // The check digit must come last, because it is computed over the 35 characters before it.
    chave += QString::number(ZIDeDFeUtil::Modulo11(NFeApoio::SomenteNumeros(chave), 2, 9));
    return chave;
}
