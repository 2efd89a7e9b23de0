#pragma once

// Print settings shared by every fiscal printout (DANFE, NFC-e receipt,
// events, number voiding, and the transport documents' printouts), and the
// helpers that apply them to the report engine.
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "platform/core/Currency.h"
#include "platform/report/Relatorio.h"

#include <QFont>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

enum class TDetFormato { tdetInteger, tdetMascara };

// Decimals and masks of quantities, unit values and rates.
class TCasasDecimais
{
public:
    TDetFormato Formato = TDetFormato::tdetInteger;
    QString MaskqCom = QStringLiteral(",0.00");
    QString MaskvUnCom = QStringLiteral(",0.00");
    QString MaskAliquota = QStringLiteral(",0.00");

    int qCom() const { return m_qCom; }
    int vUnCom() const { return m_vUnCom; }
    int Aliquota() const { return m_aliquota; }
    // Out-of-range counts are clamped (0..4, 0..10, 0..4), never refused.
    void setqCom(int v) { m_qCom = std::clamp(v, 0, 4); }
    void setvUnCom(int v) { m_vUnCom = std::clamp(v, 0, 10); }
    void setAliquota(int v) { m_aliquota = std::clamp(v, 0, 4); }

private:
    int m_qCom = 2;
    int m_vUnCom = 2;
    int m_aliquota = 2;
};

// Placement of a logo drawn large (report pixels).
struct TExpandeLogoMarcaConfig {
    int Altura = 0;
    int Esquerda = 0;
    int Topo = 0;
    int Largura = 0;
    bool Dimensionar = false;
    bool Esticar = true;
};

// What a printout hands to the printer side: the laid-out pages and the
// printer settings. The program installs the function that prints or previews
// (the fiscal library itself has no windows).
struct TPedidoImpressao {
    const relatorio::Documento *documento = nullptr;
    QString titulo;
    QString impressora;   // empty: the current printer
    int copias = 1;       // 0: leave the printer's copies untouched
    bool preview = true;
    bool dialogo = false; // the print dialog (never together with the preview)
};
using TSaidaImpressao = std::function<void(const TPedidoImpressao &)>;

class TZIDeDFeReport
{
public:
    TZIDeDFeReport();
    virtual ~TZIDeDFeReport();
    TZIDeDFeReport(const TZIDeDFeReport &) = delete;
    TZIDeDFeReport &operator=(const TZIDeDFeReport &) = delete;

    bool FormularioContinuo = false;
    bool UsaSeparadorPathPDF = false;
    QString Impressora;
    bool MostraSetup = false;
    bool MostraPreview = true;
    bool MostraStatus = true;
    QString Logo;
    QString Sistema;
    QString Usuario;
    QString Site;
    QString Email;
    double MargemInferior = 8;
    double MargemSuperior = 8;
    double MargemEsquerda = 6;
    double MargemDireita = 5.1;
    bool ExpandeLogoMarca = false;
    TExpandeLogoMarcaConfig ExpandeLogoMarcaConfig;
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;

    TCasasDecimais &CasasDecimais() { return m_casas; }
    const TCasasDecimais &CasasDecimais() const { return m_casas; }

    int NumCopias() const { return m_numCopias; }
    void setNumCopias(int n); // a negative value is ignored

    // The PDF folder (see the folder rule in the .cpp), with a trailing separator.
    QString PathPDF() const;
    // A folder, or a full file name (its name becomes NomeDocumento).
    void setPathPDF(const QString &valor);
    QString NomeDocumento() const { return m_nomeDocumento; }
    void setNomeDocumento(const QString &valor);
    QString ArquivoPDF() const { return m_arquivoPDF; }
    // The PDF file of a default name: the PDF folder and that name, or NomeDocumento
    // (its folder replacing the PDF folder). With `varios` (several files in one
    // operation), the NomeDocumento gets "-" + `distintivo` before its extension, so
    // no file is written over another.
    QString NomeArquivoPDF(const QString &nomePadrao, bool varios = false, const QString &distintivo = {}) const;

    // The program folder (PDF folder default base); tests may point it elsewhere.
    static QString PastaPrograma();
    static void setPastaPrograma(const QString &pasta);
    // Installed by the program: prints or previews a laid-out printout.
    static void setSaidaImpressao(TSaidaImpressao saida);
    static const TSaidaImpressao &SaidaImpressao();

    virtual QString GetSeparadorPathPDF(const QString &pasta) const;
    // A whole quantity prints without decimals unless they are forced.
    virtual QString FormatarQuantidade(Currency valor, bool forcarDecimais = true) const;
    virtual QString FormatarValorUnitario(double valor) const;
    virtual QString FormatarAliquota(double valor) const;

protected:
    void setArquivoPDF(const QString &nome) { m_arquivoPDF = nome; }

    // How ArquivoPDF follows a walk that writes one PDF file per item: the last name,
    // set once its file is written; every name so far joined by CRLF, set once each
    // file is written; or the same set before each file is written.
    enum class TArquivosPDF { Ultimo, Todos, TodosAntes };
    // One PDF file per item of the list (pointers), in order: named by
    // `nome(item, varios, index in the list)` (`varios`: the list has more than one),
    // written by `salvar(item, nome, index)`. ArquivoPDF as `arquivos` says; the
    // caller empties it first.
    template <class Itens, class Nome, class Salvar>
    void SalvarArquivosPDF(const Itens &itens, TArquivosPDF arquivos, Nome nome, Salvar salvar)
    {
        const bool varios = itens.size() > 1;
        QStringList nomes;
        for (size_t i = 0; i < itens.size(); ++i) {
            const QString arquivo = nome(*itens[i], varios, int(i));
            if (arquivos == TArquivosPDF::Ultimo)
                nomes.clear();
            nomes << arquivo;
            if (arquivos == TArquivosPDF::TodosAntes)
                setArquivoPDF(nomes.join(QStringLiteral("\r\n")));
            salvar(*itens[i], arquivo, int(i));
            if (arquivos != TArquivosPDF::TodosAntes)
                setArquivoPDF(nomes.join(QStringLiteral("\r\n")));
        }
    }

private:
    TCasasDecimais m_casas;
    int m_numCopias = 1;
    QString m_pathPDF;
    QString m_nomeDocumento;
    QString m_arquivoPDF;
};

// Stateless helpers that apply the settings to the report engine.
namespace TDFeReportFortes {

// Raises the family's Erro "AStream precisa estar definido" for a null stream.
template <class Erro>
void ExigirStream(const QIODevice *stream)
{
    if (!stream)
        throw Erro(QStringLiteral("AStream precisa estar definido"));
}

// The printer part of a print request, by the settings.
void ConfigurarImpressora(TPedidoImpressao &pedido, const TZIDeDFeReport &config);
void AplicarMargens(relatorio::Relatorio &r, const TZIDeDFeReport &config);
// The file name the PDF is written to: trimmed, placed in the program folder
// when it has none, its folder created. Raises on an empty name or a folder
// that cannot be created.
QString PrepararFiltroPDF(const TZIDeDFeReport &config, const QString &arquivo);
// The logo from a file of that name, or from the text taken as image bytes.
// False (and an empty picture) when neither works; never raises.
bool CarregarImagemLogo(relatorio::Imagem &imagem, const QString &logo);
void AplicarExpandeLogoMarca(relatorio::Imagem &imagem, const TExpandeLogoMarcaConfig &config);
// Lowers the memo's font a point at a time (not below the minimum) until its
// text fits its width on one line.
void ReduzirFonteAteCaber(relatorio::Texto &memo, int tamanhoMinimo);
// The "|"-separated pieces spread with blanks over the width (report pixels).
QString DistribuirTextoNaLargura(const QString &texto, double larguraPx, const QFont &fonte);

// Hands the pages to the installed printer output (preview or printer, by
// the settings); raises EZIDeDFeException when the program installed none.
void Imprime(const TZIDeDFeReport &config, const relatorio::Documento &doc, const QString &titulo);
// Writes the pages as PDF (title, subject and keywords in its document
// information) into the stream, or else into the file; raises
// EZIDeDFeException with the writer's message when that fails.
void GravaPDF(const relatorio::Documento &doc, const QString &titulo, QIODevice *stream, const QString &arquivo,
              const QString &assunto = {}, const QString &palavrasChave = {});

// The parts of the event printouts (every family's): a framed box 8 mm high with
// its small caption (named `nome` + "Titulo") and its value (named `nome`), and a
// band's bold heading.
constexpr double kAlturaCaixaEvento = 8; // mm
// How a framed box is drawn (millimetres and points): its height, its caption's
// height and size (the caption 0.3 below the frame's top), where its value starts
// below the frame's top, the value's height and size; both inset 0.8 on each side.
struct TFormatoCaixa {
    double altura = kAlturaCaixaEvento;
    double alturaTitulo = 2.6;
    double tamanhoTitulo = 5.5;
    double topoValor = 3.4;
    double alturaValor = 4.3;
    double tamanhoValor = 8.5;
};
// A framed box in that format at (x, y), `w` wide; returns its value.
relatorio::Texto &Caixa(relatorio::Banda &b, const TFormatoCaixa &f, double x, double y, double w,
                        const QString &titulo, const QString &valor, const QString &nome);
relatorio::Texto &CaixaEvento(relatorio::Banda &b, double x, double y, double w, const QString &titulo,
                              const QString &valor, const QString &nome);
relatorio::Texto &CabecalhoEvento(relatorio::Banda &b, double largura, const QString &texto, const QString &nome);
// "PRODUÇÃO" or "HOMOLOGAÇÃO - SEM VALOR FISCAL".
QString AmbienteEvento(bool producao);
// What the event band shows: the event (organ, environment, moment; type,
// description, sequence) and the authority's answer (status, protocol).
struct TCaixasEvento {
    QString titulo, orgao, ambiente, emissao, tipo, descricao, sequencia, status, rotuloProtocolo, protocolo;
};
// The event band: its heading ("rllTituloEventoCaixa") and the boxes in three rows
// ("rllOrgao", "rllTipoAmbiente", "rllEmissaoEvento"; "rllTipoEvento",
// "rllDescricaoEvento", "rllSequenciaEvento"; "rllStatus", "rllProtocolo").
void BandaEvento(relatorio::Banda &b, double largura, const TCaixasEvento &c);
// The detail band bound to the empty documents table: the six fields "TIPO_1",
// "CNPJCPF_1", "DOCUMENTO_1", "TIPO_2", "CNPJCPF_2", "DOCUMENTO_2" ("rlb09_" + field).
QStringList CamposItensEvento();
void BandaItensEvento(relatorio::Banda &b, double largura);
// The printing moment ("rllDataHoraImpressao") and the system and user
// ("rllSistema") under a rule.
void BandaSistemaEvento(relatorio::Banda &b, double largura, const QString &momento, const QString &sistema);

// Empties a buffer or file so it ends up holding only what is written next;
// any other device is only rewound, and so is a file unless `truncarArquivo`.
void EsvaziarStream(QIODevice &stream, bool truncarArquivo = true);

// The factor a layout is scaled by: 1 unless AlterarEscalaPadrao is on, then
// NovaEscala over the screen's dots per inch (96 without a screen).
double FatorEscala(const TZIDeDFeReport &config);
// The screen's dots per inch as the printouts take it; a positive value set here
// replaces the screen's (tests), 0 asks the screen again.
double DpiTela();
void DefinirDpiTela(double dpi);

// Report pixels (96 per inch) to millimetres and back.
constexpr double PxParaMm(double px) { return px * 25.4 / 96.0; }
constexpr double MmParaPx(double mm) { return mm * 96.0 / 25.4; }

} // namespace TDFeReportFortes
