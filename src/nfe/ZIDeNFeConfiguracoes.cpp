/*
 * Holds the NF-e settings that go beyond the shared ones: the NFC-e security code and id, the
 * document model and versions, and the document folders. Copying and the ini methods run the base
 * class first and then handle the fields added here. Loading passes ids, codes and models through
 * their setters, so values from a file get the same clean-up as values set by a program. A setting
 * missing from the file keeps its current value. A new field has to be added to the copy, save and
 * load methods alike.
 */
#include "nfe/ZIDeNFeConfiguracoes.h"

#include "dfe/ZIDeDFe.h"
#include "dfe/ZIDeIni.h"

#include <QDir>

// ---------------------------------------------------------------- TGeralConfNFe

TGeralConfNFe::TGeralConfNFe(TConfiguracoes *owner)
    : TGeralConf(owner)
{
}

// Normalises the id to at least six digits: " 12 " becomes "000012" and "1234567" stays whole.
// Empty, negative or non-numeric text becomes "000000", which ExigirCSC later refuses, so a wrong
// id raises nothing here.
void TGeralConfNFe::SetIdCSC(const QString &v)
{
    if (v == m_idCSC)
        return;
    bool ok = false;
    const qlonglong n = v.trimmed().toLongLong(&ok);
    // Every digit is kept: the authorities hand out ids longer than six digits.
    m_idCSC = QString::number(ok && n > 0 ? n : 0).rightJustified(6, QLatin1Char('0'));
}

void TGeralConfNFe::SetCSC(const QString &v)
{
    if (v == m_csc)
        return;
    m_csc = v.trimmed();
}

// The enumerator and its numeric code must change together, so the model is set through here and
// not by assigning the field.
void TGeralConfNFe::SetModeloDF(TpcnModeloDF v)
{
    m_modeloDF = v;
    m_modeloDFCodigo = ModeloDFToStr(v).toInt();
}

void TGeralConfNFe::Copiar(const TGeralConf &origem)
{
    TGeralConf::Copiar(origem);
    // The shared settings are already copied at this point. A source of another type yields null
    // and leaves the NF-e fields untouched.
    const auto *o = dynamic_cast<const TGeralConfNFe *>(&origem);
    if (!o)
        return;
    m_idCSC = o->m_idCSC;
    m_csc = o->m_csc;
    // Through the setter, so the numeric model code follows.
    SetModeloDF(o->m_modeloDF);
    m_versaoDF = o->m_versaoDF;
    m_atualizarXMLCancelado = o->m_atualizarXMLCancelado;
    m_versaoQRCode = o->m_versaoQRCode;
    m_camposFatObrigatorios = o->m_camposFatObrigatorios;
    m_tag938 = o->m_tag938;
    m_tag906 = o->m_tag906;
}

void TGeralConfNFe::SalvarIni(TZIDeIni &ini) const
{
    TGeralConf::SalvarIni(ini);
    const QString s = m_config->SessaoIni();
    ini.EscreverString(s, QStringLiteral("IdCSC"), m_idCSC);
    // The security code is a secret: enciphered at rest like the other ones.
    ini.EscreverString(s, QStringLiteral("CSC"), m_config->CifrarSegredo(m_csc));
    // Enumerations are stored by ordinal, so reordering the enumerators would change the meaning
    // of files already saved.
    ini.EscreverInteiro(s, QStringLiteral("ModeloDF"), static_cast<int>(m_modeloDF));
    ini.EscreverInteiro(s, QStringLiteral("VersaoDF"), static_cast<int>(m_versaoDF));
    ini.EscreverBool(s, QStringLiteral("AtualizarXMLCancelado"), m_atualizarXMLCancelado);
    ini.EscreverInteiro(s, QStringLiteral("VersaoQRCode"), static_cast<int>(m_versaoQRCode));
    ini.EscreverBool(s, QStringLiteral("CamposFatObrigatorios"), m_camposFatObrigatorios);
    // The key differs from the field's name; CarregarIni must use the same text or the setting is
    // lost between save and load.
    ini.EscreverInteiro(s, QStringLiteral("TagNT2018005"), static_cast<int>(m_tag938));
    ini.EscreverInteiro(s, QStringLiteral("ForcarGerarTagRejeicao906"), static_cast<int>(m_tag906));
}

void TGeralConfNFe::CarregarIni(const TZIDeIni &ini)
{
    TGeralConf::CarregarIni(ini);
    const QString s = m_config->SessaoIni();
    SetIdCSC(ini.LerString(s, QStringLiteral("IdCSC"), m_idCSC));
    // Read only when present: without this test, a file lacking the key would replace the current
    // code with the deciphering of an empty text.
    if (ini.ChaveExiste(s, QStringLiteral("CSC")))
        SetCSC(m_config->DecifrarSegredo(ini.LerString(s, QStringLiteral("CSC"))));
    // The number read goes in with an enumerator as its bound and the current value to fall back
    // on. An enumerator added beyond that bound needs the bound raised here.
    SetModeloDF(OrdinalIni(ini.LerInteiro(s, QStringLiteral("ModeloDF"), static_cast<int>(m_modeloDF)),
                        TpcnModeloDF::moNFCe, m_modeloDF));
    SetVersaoDF(OrdinalIni(ini.LerInteiro(s, QStringLiteral("VersaoDF"), static_cast<int>(m_versaoDF)),
                        TpcnVersaoDF::ve400, m_versaoDF));
    m_atualizarXMLCancelado = ini.LerBool(s, QStringLiteral("AtualizarXMLCancelado"), m_atualizarXMLCancelado);
    m_versaoQRCode = OrdinalIni(ini.LerInteiro(s, QStringLiteral("VersaoQRCode"), static_cast<int>(m_versaoQRCode)),
                             TpcnVersaoQrCode::veqr300, m_versaoQRCode);
    m_camposFatObrigatorios = ini.LerBool(s, QStringLiteral("CamposFatObrigatorios"), m_camposFatObrigatorios);
    m_tag938 = OrdinalIni(ini.LerInteiro(s, QStringLiteral("TagNT2018005"), static_cast<int>(m_tag938)),
                       TForcarGeracaoTag::fgtSempre, m_tag938);
    m_tag906 = OrdinalIni(ini.LerInteiro(s, QStringLiteral("ForcarGerarTagRejeicao906"), static_cast<int>(m_tag906)),
                       TForcarGeracaoTag::fgtSempre, m_tag906);
}

// ---------------------------------------------------------------- TArquivosConfNFe

QString TArquivosConfNFe::GetPathNFe(const QDateTime &data, const QString &cnpj, const QString &ie, int modelo)
{
    return PathDoDocumento(data, cnpj, ie, modelo, "NFe", {{55, "NFe"}, {65, "NFCe"}});
}

QString TArquivosConfNFe::GetPathInu(const QString &cnpj, const QString &ie, const QString &modelo)
{
    // Voiding has no document date to offer here, so a null date is passed.
    return MontarPath(m_pathInu, QStringLiteral("Inu"), cnpj, ie, QDateTime(), modelo);
}

void TArquivosConfNFe::Copiar(TArquivosConf &origem)
{
    TArquivosConf::Copiar(origem);
    // As with the general settings, a source of another type gives only the shared part.
    auto *o = dynamic_cast<TArquivosConfNFe *>(&origem);
    if (!o)
        return;
    m_salvarEvento = o->m_salvarEvento;
    m_apenasProcessados = o->m_apenasProcessados;
    m_emissaoPath = o->m_emissaoPath;
    m_normatizar = o->m_normatizar;
    m_pathDocumento = o->m_pathDocumento;
    m_pathInu = o->m_pathInu;
    m_pathEvento = o->m_pathEvento;
    m_pathMunicipios = o->m_pathMunicipios;
}
