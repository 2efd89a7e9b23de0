// TConfig: construction, the machine-local keys of Config.ini and the settings
// text files. The company-wide keys are in libConfigEmpresa.cpp.
#include "app/libConfig.h"

#include "app/CatalogoConfig.h"
#include "app/QVBase.h"
#include "platform/core/IniFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

// Keeps a terminal's own settings in memory and on disk: the constructor fills the fields from
// Config.ini, and the setters pass each change on to the inherited gravaIni functions. The four
// message and command texts live in files of their own, which the constructor does not read; until
// carregaArquivosTexto runs, those fields are empty. Text read from a file and text about to be
// written go through the same line splitter and joiner, so both end up with CR LF line ends. The
// global pointer starts null and is also read by a callback that the constructor registers.
TConfig *Config = nullptr;

namespace {

// The load and the setters share these section names, so a key is read from the section it is
// written to.
const char *const Configs = "CONFIGS";
const char *const Fiscal = "FISCAL";

} // namespace

TConfig::TConfig(const QString &pasta)
    : TQVConfig(pasta)
{
    // The base class is complete by now, which the reads rely on for the file path and the written
    // defaults.
    carregaIniDerivado();
    // ConverteCFOPCST follows the program's settings object.
    TQVBase::setFonteRegraCFOPCST([] {
        TRegraCFOPCST regra;
        // The pointer is tested at each call, not captured: while no settings object is assigned,
        // the rule keeps its own initial values, and later changes to the settings are seen at
        // once.
        if (Config) {
            regra.automatico = Config->CFOP_CST_Auto();
            regra.crtEmissor = Config->CRT_Emissor();
        }
        return regra;
    });
}

// Destruction neither unregisters the callback set in the constructor nor clears Config. The
// callback tests only for null, so whoever deletes the object must also see that Config no longer
// points to it.
TConfig::~TConfig() = default;

// Each key text here is repeated in the matching setter. Some keys use underscores and others
// spaces; changing a spelling would leave values already stored under the old one unread.
void TConfig::carregaIniDerivado()
{
    IniFile ini(caminhoArquivo(QStringLiteral("Config.ini")));

    // The absent keys got their declared defaults when the base class was built;
    // TIPO EMISSAO AO FINALIZAR VENDA is never written as a default.
    using namespace CatalogoConfig;
    m_ID_Vendedor = ini.ReadInteger(Configs, "ID_VENDEDOR", PadraoInt(Configs, "ID_VENDEDOR"));
    m_ImpressoraTermicaPadrao = ini.ReadString(Configs, "IMPRESSORA_TERMICA_PADRAO", Padrao(Configs, "IMPRESSORA_TERMICA_PADRAO"));
    m_ImpressoraEtiqueta = ini.ReadString(Configs, "IMPRESSORA_ETIQUETA", Padrao(Configs, "IMPRESSORA_ETIQUETA"));
    m_AjusteMargemEtiqueta = ini.ReadInteger(Configs, "AJUSTE MARGEM ETIQUETA", PadraoInt(Configs, "AJUSTE MARGEM ETIQUETA"));
    m_QtdLnInicioTermicaPadrao = ini.ReadInteger(Configs, "QTD_LN_INICIO_TERMICA_PADRAO", PadraoInt(Configs, "QTD_LN_INICIO_TERMICA_PADRAO"));
    m_QtdLnFimTermicaPadrao = ini.ReadInteger(Configs, "QTD_LN_FIM_TERMICA_PADRAO", PadraoInt(Configs, "QTD_LN_FIM_TERMICA_PADRAO"));
    m_QtdColTermicaPadrao = ini.ReadInteger(Configs, "QTD_COL_TERMICA_PADRAO", PadraoInt(Configs, "QTD_COL_TERMICA_PADRAO"));
    m_CortaPapelTermicaPadrao = ini.ReadBool(Configs, "CORTA_PAPEL_TERMICA_PADRAO", PadraoBool(Configs, "CORTA_PAPEL_TERMICA_PADRAO"));
    m_FonteCondensadaImpTermicaPadrao = ini.ReadBool(Configs, "FONTE_CONDENSADA_IMP_TERMICA_PADRAO", PadraoBool(Configs, "FONTE_CONDENSADA_IMP_TERMICA_PADRAO"));
    m_ModeloBalanca = ini.ReadInteger(Configs, "MODELO BALANCA", PadraoInt(Configs, "MODELO BALANCA"));
    m_PortaBalanca = ini.ReadString(Configs, "PORTA BALANCA", Padrao(Configs, "PORTA BALANCA"));
    m_CadastraFrutas = ini.ReadBool(Configs, "CADASTRA FRUTAS", PadraoBool(Configs, "CADASTRA FRUTAS"));
    m_AbrirGavetaCaixa = ini.ReadBool(Configs, "ABRIR GAVETA CAIXA", PadraoBool(Configs, "ABRIR GAVETA CAIXA"));
    m_ImprTermConverteUTF8toCP1252 = ini.ReadBool(Configs, "IMPR TERM CONVERTE UTF8 CP1252", PadraoBool(Configs, "IMPR TERM CONVERTE UTF8 CP1252"));
    m_ImprTermTiraAcentos = ini.ReadBool(Configs, "IMPR TERM TIRA ACENTOS", PadraoBool(Configs, "IMPR TERM TIRA ACENTOS"));
    // The fallback matters most here: with no default written to the file, the key stays absent
    // until the setter stores a choice.
    m_FinalizaVendaTipoEmissao = ini.ReadInteger(Configs, "TIPO EMISSAO AO FINALIZAR VENDA", PadraoInt(Configs, "TIPO EMISSAO AO FINALIZAR VENDA"));

    m_NF_LocalCertA1 = ini.ReadString(Fiscal, "LOCAL CERTIFICADO A1", Padrao(Fiscal, "LOCAL CERTIFICADO A1"));
    m_NF_Local_Schemas = ini.ReadString(Fiscal, "LOCAL SCHEMAS", Padrao(Fiscal, "LOCAL SCHEMAS"));
    m_NF_Local_LogoNFe = ini.ReadString(Fiscal, "LOCAL LOGO NFE", Padrao(Fiscal, "LOCAL LOGO NFE"));
    m_NF_Cupom_LargBobina = ini.ReadInteger(Fiscal, "LARGURA CUPOM NFC", PadraoInt(Fiscal, "LARGURA CUPOM NFC"));
    m_NF_Cupom_Margem_Esq = ini.ReadInteger(Fiscal, "MARGEM ESQ CUPOM NFC", PadraoInt(Fiscal, "MARGEM ESQ CUPOM NFC"));
    m_NF_Cupom_Margem_Cima = ini.ReadInteger(Fiscal, "MARGEM CIMA CUPOM NFC", PadraoInt(Fiscal, "MARGEM CIMA CUPOM NFC"));
    m_NF_Cupom_Margem_Dir = ini.ReadInteger(Fiscal, "MARGEM DIR CUPOM NFC", PadraoInt(Fiscal, "MARGEM DIR CUPOM NFC"));
    m_NF_Cupom_Margem_Baixo = ini.ReadInteger(Fiscal, "MARGEM BAIXO CUPOM NFC", PadraoInt(Fiscal, "MARGEM BAIXO CUPOM NFC"));
    m_NF_Local_Arquivos = ini.ReadString(Fiscal, "NF LOCAL ARQUIVOS", Padrao(Fiscal, "NF LOCAL ARQUIVOS"));
    m_LocalExportNFAuto = ini.ReadString(Fiscal, "LOCAL EXPORT NF AUTO", Padrao(Fiscal, "LOCAL EXPORT NF AUTO"));
}

// --- Config.ini setters ----------------------------------------------------------

void TConfig::setID_Vendedor(int v) { gravaIniInt(Configs, "ID_VENDEDOR", m_ID_Vendedor, v); }
// Only the trimmed text is handed on, so the held value loses the outer spaces too, unlike in
// setNF_Local_LogoNFe, which passes both forms.
void TConfig::setImpressoraTermicaPadrao(const QString &v) { gravaIniTexto(Configs, "IMPRESSORA_TERMICA_PADRAO", m_ImpressoraTermicaPadrao, v.trimmed()); }
void TConfig::setImpressoraEtiqueta(const QString &v) { gravaIniTexto(Configs, "IMPRESSORA_ETIQUETA", m_ImpressoraEtiqueta, v); }
void TConfig::setAjusteMargemEtiqueta(int v) { gravaIniInt(Configs, "AJUSTE MARGEM ETIQUETA", m_AjusteMargemEtiqueta, v); }
void TConfig::setQtdLnInicioTermicaPadrao(int v) { gravaIniInt(Configs, "QTD_LN_INICIO_TERMICA_PADRAO", m_QtdLnInicioTermicaPadrao, v); }
void TConfig::setQtdLnFimTermicaPadrao(int v) { gravaIniInt(Configs, "QTD_LN_FIM_TERMICA_PADRAO", m_QtdLnFimTermicaPadrao, v); }
void TConfig::setQtdColTermicaPadrao(int v) { gravaIniInt(Configs, "QTD_COL_TERMICA_PADRAO", m_QtdColTermicaPadrao, v); }
void TConfig::setCortaPapelTermicaPadrao(bool v) { gravaIniBool(Configs, "CORTA_PAPEL_TERMICA_PADRAO", m_CortaPapelTermicaPadrao, v); }
void TConfig::setFonteCondensadaImpTermicaPadrao(bool v) { gravaIniBool(Configs, "FONTE_CONDENSADA_IMP_TERMICA_PADRAO", m_FonteCondensadaImpTermicaPadrao, v); }
void TConfig::setModeloBalanca(int v) { gravaIniInt(Configs, "MODELO BALANCA", m_ModeloBalanca, v); }
void TConfig::setPortaBalanca(const QString &v) { gravaIniTexto(Configs, "PORTA BALANCA", m_PortaBalanca, v); }
void TConfig::setCadastraFrutas(bool v) { gravaIniBool(Configs, "CADASTRA FRUTAS", m_CadastraFrutas, v); }
void TConfig::setAbrirGavetaCaixa(bool v) { gravaIniBool(Configs, "ABRIR GAVETA CAIXA", m_AbrirGavetaCaixa, v); }
void TConfig::setImprTermConverteUTF8toCP1252(bool v) { gravaIniBool(Configs, "IMPR TERM CONVERTE UTF8 CP1252", m_ImprTermConverteUTF8toCP1252, v); }
void TConfig::setImprTermTiraAcentos(bool v) { gravaIniBool(Configs, "IMPR TERM TIRA ACENTOS", m_ImprTermTiraAcentos, v); }
void TConfig::setFinalizaVendaTipoEmissao(int v) { gravaIniInt(Configs, "TIPO EMISSAO AO FINALIZAR VENDA", m_FinalizaVendaTipoEmissao, v); }

void TConfig::setNF_LocalCertA1(const QString &v) { gravaIniTexto(Fiscal, "LOCAL CERTIFICADO A1", m_NF_LocalCertA1, v); }
void TConfig::setNF_Local_Schemas(const QString &v) { gravaIniTexto(Fiscal, "LOCAL SCHEMAS", m_NF_Local_Schemas, v.trimmed()); }
void TConfig::setNF_Local_LogoNFe(const QString &v) { gravaIniTexto(Fiscal, "LOCAL LOGO NFE", m_NF_Local_LogoNFe, v, v.trimmed()); }
void TConfig::setNF_Cupom_LargBobina(int v) { gravaIniInt(Fiscal, "LARGURA CUPOM NFC", m_NF_Cupom_LargBobina, v); }
void TConfig::setNF_Cupom_Margem_Esq(int v) { gravaIniInt(Fiscal, "MARGEM ESQ CUPOM NFC", m_NF_Cupom_Margem_Esq, v); }
void TConfig::setNF_Cupom_Margem_Cima(int v) { gravaIniInt(Fiscal, "MARGEM CIMA CUPOM NFC", m_NF_Cupom_Margem_Cima, v); }
void TConfig::setNF_Cupom_Margem_Dir(int v) { gravaIniInt(Fiscal, "MARGEM DIR CUPOM NFC", m_NF_Cupom_Margem_Dir, v); }
void TConfig::setNF_Cupom_Margem_Baixo(int v) { gravaIniInt(Fiscal, "MARGEM BAIXO CUPOM NFC", m_NF_Cupom_Margem_Baixo, v); }
void TConfig::setNF_Local_Arquivos(const QString &v) { gravaIniTexto(Fiscal, "NF LOCAL ARQUIVOS", m_NF_Local_Arquivos, v, v.trimmed()); }
void TConfig::setLocalExportNFAuto(const QString &v) { gravaIniTexto(Fiscal, "LOCAL EXPORT NF AUTO", m_LocalExportNFAuto, v); }

// --- Text files ------------------------------------------------------------------

namespace {

const QString CRLF = QStringLiteral("\r\n");

// A text as lines: CR LF, LF or a lone CR end a line; a final line break does not
// start another line.
QStringList linhas(const QString &texto)
{
    // Splitting an empty text would give one empty line, which comCRLF would turn into a blank
    // line; an empty file must stay empty.
    if (texto.isEmpty())
        return {};
    // The pair CR LF comes first in the pattern; otherwise its two characters would match
    // separately and each line end would add a blank line.
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    QStringList l = texto.split(quebra);
    // A closing break leaves an empty last element. Just one is removed, so intended blank lines
    // survive: "a\r\n\r\n" splits into "a", "", "" and gives the two lines "a" and "".
    if (texto.endsWith(QLatin1Char('\n')) || texto.endsWith(QLatin1Char('\r')))
        l.removeLast();
    return l;
}

// The last line gets its CR LF as well: "a" and "b" give "a\r\nb\r\n", while an empty list gives
// an empty text.
QString comCRLF(const QStringList &l)
{
    QString r;
    for (const QString &s : l)
        r += s + CRLF;
    return r;
}

} // namespace

// Only an absent file yields the default, which is returned unchanged and not written to disk; an
// existing empty file yields an empty text.
QString TConfig::leArquivoTexto(const QString &nome, const QString &padrao) const
{
    QFile f(caminhoArquivo(nome));
    if (!f.exists())
        return padrao;
    // An existing file that cannot be opened is an error, because returning the default would hide
    // the shop's own text.
    if (!f.open(QIODevice::ReadOnly))
        throw EQVConfig(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(nome, f.errorString()));
    return comCRLF(linhas(QString::fromUtf8(f.readAll())));
}

// The files are read in turn, so when one throws, the fields before it are already new and the
// rest keep their previous values.
void TConfig::carregaArquivosTexto()
{
    m_MsgInicioTermicaPadrao = leArquivoTexto(QStringLiteral("MsgInicioTermicaPadrao.qv"),
                                              QStringLiteral("</ce><bmp>.\\logo300x300.bmp</bmp>\r\n</ae>\r\n"));
    m_MsgFimTermicaPadrao = leArquivoTexto(QStringLiteral("MsgFimTermicaPadrao.qv"),
                                           QStringLiteral("</ce><n>\r\nVOLTE SEMPRE!!!\r\n</n></ae>\r\n"));
    // The default is a single blank line, so an absent command file gives "\r\n" and an empty one
    // gives "".
    m_ComandosIni = leArquivoTexto(QStringLiteral("ComandosIni.qv"), CRLF);
    m_ComandosFim = leArquivoTexto(QStringLiteral("ComandosFim.qv"), CRLF);
}

// Trimming also removes line breaks at both ends: "\nA\nB\n" is held as "A\nB" and written as
// "A\r\nB\r\n". An empty text writes an empty file, which later loads as empty, not as the
// default.
void TConfig::gravaArquivoTexto(const QString &nome, QString &atual, const QString &novo)
{
    const QString aparado = novo.trimmed();
    if (aparado == atual)
        return;
    // QSaveFile writes to a temporary file and replaces the real one only at commit, so a failure
    // midway leaves the previous text intact.
    QSaveFile f(caminhoArquivo(nome));
    const QByteArray conteudo = comCRLF(linhas(aparado)).toUtf8();
    // The order counts: open, write every byte, then commit. The first failing step skips the
    // rest, and the uncommitted file is discarded when the exception leaves the method.
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
        throw EQVConfig(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(nome, f.errorString()));
    // Updated only after the commit, so after a failure the held text is still the old one and
    // setting the same text again retries the write.
    atual = aparado;
}

// The file name must match the one in carregaArquivosTexto, and the field is passed by reference
// so that gravaArquivoTexto can compare and update it.
void TConfig::setMsgInicioTermicaPadrao(const QString &v) { gravaArquivoTexto(QStringLiteral("MsgInicioTermicaPadrao.qv"), m_MsgInicioTermicaPadrao, v); }
void TConfig::setMsgFimTermicaPadrao(const QString &v) { gravaArquivoTexto(QStringLiteral("MsgFimTermicaPadrao.qv"), m_MsgFimTermicaPadrao, v); }
void TConfig::setComandosIni(const QString &v) { gravaArquivoTexto(QStringLiteral("ComandosIni.qv"), m_ComandosIni, v); }
void TConfig::setComandosFim(const QString &v) { gravaArquivoTexto(QStringLiteral("ComandosFim.qv"), m_ComandosFim, v); }
