/*
 * Turns notes, events and number voidings into printed pages, PDF files or PDF in a stream. For a
 * note, the settings pick a layout kind, Fabrica finds the function registered for it, and Cria
 * uses that to build a fresh form per note, whose report is then printed or saved. Event printing
 * runs in the base class, which this class supplies with the linked component's events, notes and
 * event factory. The layout table and the event factory are shared by the whole process, so
 * registering a layout affects every component.
 */
#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/ZIDeDFeException.h"
#include "nfe/danfe/ZIDeDANFCeComum.h"
#include "nfe/danfe/ZIDeNFeDAInutRL.h"
#include "nfe/danfe/ZIDeNFeDANFeEventoRLRetrato.h"
#include "nfe/danfe/ZIDeNFeDANFeRLRetrato.h"
#include "nfe/danfe/ZIDeNFeDANFeRLSimplificado.h"
#include "dfe/print/ZIDeUtilImpressao.h"


#include <map>

using namespace ZIDeUtilImpressao;

namespace {

// A function-local static is built on first use, so layouts can be registered from another file's
// static initialisers without depending on initialisation order.
TZIDeLayoutsImpressao<TLayoutDANFe, TFabricaLayoutDANFe> &Layouts()
{
    // The layouts built into the library; others may register over them.
    static TZIDeLayoutsImpressao<TLayoutDANFe, TFabricaLayoutDANFe> m{{
        {TLayoutDANFe::Retrato, [] { return std::make_unique<TfrlDANFeRLRetrato>(); }},
        {TLayoutDANFe::Paisagem, [] { return std::make_unique<TfrlDANFeRLPaisagem>(); }},
        {TLayoutDANFe::Simplificado, [] { return std::make_unique<TfrlDANFeRLSimplificado>(); }},
        {TLayoutDANFe::Etiqueta, [] { return std::make_unique<TfrlDANFeRLEtiqueta>(); }},
    }};
    return m;
}

// The notes' PDF names are listed (each set before its file is written); into a
// stream, every event when no note is given, each a PDF of its own.
const TZIDeNFeDANFeRL::Descricao &DescricaoNFe()
{
    // An event is read by two values: chNFe, the key that pairs it with its note, and Id, which
    // gives its file name.
    static const TZIDeNFeDANFeRL::Descricao d{
        [](const TNFe &nfe) { return nfe.infNFe.Id; },
        [](const NFeEvento::TInfEventoCollectionItem &ev) { return ev.infEvento.chNFe; },
        [](const NFeEvento::TInfEventoCollectionItem &ev) { return ev.infEvento.Id; },
        QStringLiteral("-nfe.pdf"),
        QStringLiteral("-procEventoNFe.pdf"),
        {.listarArquivosDocumentos = true, .primeiroEventoSemCarregados = false, .umPDFPorEvento = true},
        QStringLiteral("ZIDeNFe")};
    return d;
}

// With formatting, the number is padded to nine digits in groups of three; without it, 1234 stays
// "1234".
QString NumeroPDF(const TNFe &nfe, bool formatar)
{
    if (!formatar)
        return QString::number(nfe.ide.nNF);
    return FormatFloatBr(Currency(nfe.ide.nNF), QStringLiteral("000,000,000"));
}

// The form stores the addresses of nfe and danfe, so both must outlive it. The correction and the
// margins are set first so that they are in place when Montar lays the bands out.
std::unique_ptr<TfrlDANFeRL> Cria(const TFabricaLayoutDANFe &fabrica, TZIDeNFeDANFeRL &danfe, const TNFe &nfe,
                                  double correcaoLargura = 0)
{
    std::unique_ptr<TfrlDANFeRL> f = fabrica();
    f->fpNFe = &nfe;
    f->fpDANFe = &danfe;
    f->CorrecaoLarguraPDF = correcaoLargura;
    TDFeReportFortes::AplicarMargens(f->RLNFe, danfe);
    f->Montar();
    return f;
}

// The laid-out pages of a note as the PDF gets them (with the PDF width correction).
relatorio::Documento MontaParaPDF(const TFabricaLayoutDANFe &fabrica, TZIDeNFeDANFeRL &danfe, const TNFe &nfe)
{
    // The form is a temporary that dies at the end of this statement, so the returned Documento
    // must not refer back to it.
    return Cria(fabrica, danfe, nfe, 10)->RLNFe.prepara();
}

// Holds one replaceable factory rather than a table: the last registration wins.
TfrlDANFeEventoRL::Fabrica &LayoutEvento()
{
    static TfrlDANFeEventoRL::Fabrica f = [] { return std::make_unique<TfrlDANFeEventoRLRetrato>(); };
    return f;
}

} // namespace

QString NomeFamiliaFonte(TNomeFonte nome)
{
    switch (nome) {
    case TNomeFonte::nfCourierNew: return QStringLiteral("Courier New");
    case TNomeFonte::nfArial: return QStringLiteral("Arial");
    default: return QStringLiteral("Times New Roman");
    }
}

void AplicarFamiliaFonte(const std::vector<relatorio::Texto *> &textos, TNomeFonte nome)
{
    const QString familia = NomeFamiliaFonte(nome);
    for (relatorio::Texto *t : textos) {
        t->familia(familia);
        // The cut is relative to the current size, 9 becoming 8, so a text listed twice or passed
        // in a second call loses another point.
        if (nome == TNomeFonte::nfCourierNew)
            t->tamanho(t->fonte.pointSizeF() - 1);
    }
}

TfrlDANFeEventoRL::TfrlDANFeEventoRL() = default;
TfrlDANFeEventoRL::~TfrlDANFeEventoRL() = default;

QString TfrlDANFeEventoRL::TituloPDF() const
{
    return fpNFe ? QStringLiteral("Evento - Nota fiscal nº ") + NumeroPDF(*fpNFe, fpDANFe->FormatarNumeroDocumento)
                 : QString();
}

QString TfrlDANFeEventoRL::TituloImpressao() const
{
    return fpNFe ? ZIDeDANFCeComum::DigitosChave(*fpNFe) : QStringLiteral("DANFe");
}

// The flag is ignored: an event is composed the same way alone or in a list.
void TfrlDANFeEventoRL::Compor(bool)
{
    TDFeReportFortes::AplicarMargens(RLEvento, *fpDANFe);
    Montar();
}

TfrlDANFeRL::TfrlDANFeRL() = default;
TfrlDANFeRL::~TfrlDANFeRL() = default;

QString TfrlDANFeRL::TituloPDF(const TNFe &nfe, bool formatarNumero)
{
    return QStringLiteral("DANFE - Nota fiscal nº ") + NumeroPDF(nfe, formatarNumero);
}

QString TfrlDANFeRL::PalavrasChavePDF(const TNFe &nfe, bool formatarNumero)
{
    return QStringLiteral("Número:") + NumeroPDF(nfe, formatarNumero) + QStringLiteral("; Data de emissão: ")
        + FormatDateBr(nfe.ide.dhEmi) + QStringLiteral("; Destinatário: ") + nfe.dest.xNome + QStringLiteral("; CNPJ: ")
        + nfe.dest.CNPJCPF + QStringLiteral("; Valor total: ") + FormatFloatBr(nfe.total.ICMSTot.vNF);
}

void TfrlDANFeRL::Imprimir(const TFabricaLayoutDANFe &fabrica, TZIDeNFeDANFeRL &danfe,
                           const std::vector<const TNFe *> &notas)
{
    if (notas.empty())
        return;
    // forms owns the reports until prepara has run, since cadeia is given the reports inside them.
    // The vector may grow meanwhile: that moves the pointers, not the forms they point to.
    std::vector<std::unique_ptr<TfrlDANFeRL>> forms;
    relatorio::Composicao cadeia;
    for (const TNFe *n : notas) {
        forms.push_back(Cria(fabrica, danfe, *n));
        cadeia.adiciona(forms.back()->RLNFe, true);
    }
    TDFeReportFortes::Imprime(danfe, cadeia.prepara(), QStringLiteral("DANFe"));
}

void TfrlDANFeRL::SalvarPDF(const TFabricaLayoutDANFe &fabrica, TZIDeNFeDANFeRL &danfe, const TNFe &nfe,
                            const QString &arquivo)
{
    const QString nome = TDFeReportFortes::PrepararFiltroPDF(danfe, arquivo);
    TDFeReportFortes::GravaPDF(MontaParaPDF(fabrica, danfe, nfe), TituloPDF(nfe, danfe.FormatarNumeroDocumento), nullptr,
                               nome, {}, PalavrasChavePDF(nfe, danfe.FormatarNumeroDocumento));
}

void TfrlDANFeRL::SalvarPDF(const TFabricaLayoutDANFe &fabrica, TZIDeNFeDANFeRL &danfe, const TNFe &nfe,
                            QIODevice *stream)
{
    TDFeReportFortes::GravaPDF(MontaParaPDF(fabrica, danfe, nfe), TituloPDF(nfe, danfe.FormatarNumeroDocumento), stream,
                               {}, {}, PalavrasChavePDF(nfe, danfe.FormatarNumeroDocumento));
}

TZIDeNFeDANFeRL::TZIDeNFeDANFeRL() : TZIDeImpressaoDocumentos(DescricaoNFe()) {}

void TZIDeNFeDANFeRL::SetExibeEAN(bool v)
{
    m_exibeEAN = TipoDANFE() == TZIDeTipoImpressao::tiRetrato ? false : v;
}

// Selecting portrait discards the EAN setting: going back to landscape leaves it off until
// SetExibeEAN(true) is called again, and that call has to come after the type is changed.
void TZIDeNFeDANFeRL::SetTipoDANFE(TZIDeTipoImpressao tipo)
{
    TZIDeNFeDANFEClass::SetTipoDANFE(tipo);
    if (tipo == TZIDeTipoImpressao::tiRetrato)
        m_exibeEAN = false;
}

TLayoutDANFe TZIDeNFeDANFeRL::LayoutEscolhido() const
{
    switch (TipoDANFE()) {
    case TZIDeTipoImpressao::tiPaisagem: return TLayoutDANFe::Paisagem;
    case TZIDeTipoImpressao::tiSimplificado: return TLayoutDANFe::Simplificado;
    // Etiqueta counts only when neither landscape nor simplified is chosen; with those types it is
    // ignored.
    default: return Etiqueta ? TLayoutDANFe::Etiqueta : TLayoutDANFe::Retrato;
    }
}

void TZIDeNFeDANFeRL::RegistrarLayout(TLayoutDANFe layout, TFabricaLayoutDANFe fabrica)
{
    Layouts().Registrar(layout, std::move(fabrica));
}

TFabricaLayoutDANFe TZIDeNFeDANFeRL::Fabrica() const
{
    return Layouts().Obter<EZIDeDFeException>(LayoutEscolhido(), QStringLiteral("Layout do DANFE não disponível."));
}

const NFeEvento::TInfEventoCollection *TZIDeNFeDANFeRL::Eventos() const
{
    // Null both without a linked component and without events; otherwise the collection stays the
    // component's property.
    const TEventoNFe *eventos = ZIDeNFe() ? ZIDeNFe()->EventosImpressao() : nullptr;
    return eventos ? &eventos->evento : nullptr;
}

int TZIDeNFeDANFeRL::QuantidadeCarregados() const { return ZIDeNFe() ? ZIDeNFe()->QuantidadeNotas() : 0; }

// Needs a linked component and an index below QuantidadeCarregados, which is 0 when none is
// linked. The note stays the component's.
TNFe *TZIDeNFeDANFeRL::Carregado(int indice) const { return &ZIDeNFe()->Nota(indice); }

QString TZIDeNFeDANFeRL::NomeArquivoPDF(const TNFe &nfe) const
{
    return NomeArquivo(ZIDeDANFCeComum::DigitosChave(nfe) + QStringLiteral("-nfe.pdf"), false, {});
}

void TZIDeNFeDANFeRL::ImprimirDANFE(TNFe *nfe)
{
    const std::vector<TNFe *> notas = Documentos(nfe);
    // The list is copied through iterators because a vector of TNFe pointers does not convert to
    // one of const TNFe pointers.
    TfrlDANFeRL::Imprimir(Fabrica(), *this, {notas.begin(), notas.end()});
}

void TZIDeNFeDANFeRL::ImprimirDANFEPDF(TNFe *nfe)
{
    // Looked up once, before the first file is written, and used for every note.
    const TFabricaLayoutDANFe fabrica = Fabrica();
    // The folder rule reads the note of the moment; it is the first again afterwards.
    struct Volta {
        int &i;
        // Being a destructor, this runs even when saving throws, so a failed job does not leave
        // the index on a later note.
        ~Volta() { i = 0; }
    } volta{m_indiceNota};
    SalvarDocumentosPDF(
        nfe, [&](const TNFe &n, const QString &nome, int) { TfrlDANFeRL::SalvarPDF(fabrica, *this, n, nome); },
        [&](int indice) { m_indiceNota = indice; });
}

void TZIDeNFeDANFeRL::ImprimirDANFEPDF(QIODevice *stream, TNFe *nfe)
{
    TDFeReportFortes::ExigirStream<EZIDeDFeException>(stream);
    const TFabricaLayoutDANFe fabrica = Fabrica();
    for (TNFe *n : Documentos(nfe)) {
        TDFeReportFortes::EsvaziarStream(*stream, false);
        TfrlDANFeRL::SalvarPDF(fabrica, *this, *n, stream);
    }
}

void TZIDeNFeDANFeRL::RegistrarLayoutEvento(TfrlDANFeEventoRL::Fabrica fabrica)
{
    // An empty function is accepted here and is reported only when FabricaEvento is asked for it.
    LayoutEvento() = std::move(fabrica);
}

TfrlDANFeEventoRL::Fabrica TZIDeNFeDANFeRL::FabricaEvento() const
{
    if (!LayoutEvento())
        throw EZIDeDFeException(QStringLiteral("Layout do evento não disponível."));
    return LayoutEvento();
}

const TinutNFe &TZIDeNFeDANFeRL::Inutilizacao() const
{
    TinutNFe *inut = ZIDeNFe() ? ZIDeNFe()->InutilizacaoImpressao() : nullptr;
    // Covers two cases with one message: no linked component, and a component that holds no
    // voiding to print.
    if (!inut)
        throw EZIDeDFeException(QStringLiteral("Componente ZIDeNFe não atribuído"));
    return *inut;
}

void TZIDeNFeDANFeRL::ImprimirINUTILIZACAO(TNFe *nfe)
{
    TfrmNFeDAInutRL::Imprimir(TfrmNFeDAInutRLRetrato::Layout(), *this, Inutilizacao(), nfe);
}

void TZIDeNFeDANFeRL::ImprimirINUTILIZACAOPDF(TNFe *nfe)
{
    // Fetched first because it can throw, and then ArquivoPDF keeps its old value. The new name is
    // stored before saving starts, so it is already set if the save fails.
    const TinutNFe &inut = Inutilizacao();
    const QString nome = DefinirNomeArquivo(PathPDF(), ZIDeDFeUtil::CaracteresChave(inut.Id) + QStringLiteral("-procInutNFe.pdf"),
                                            NomeDocumento(), QStringLiteral("pdf"));
    setArquivoPDF(nome);
    TfrmNFeDAInutRL::SalvarPDF(TfrmNFeDAInutRLRetrato::Layout(), *this, inut, nfe, nome);
}

void TZIDeNFeDANFeRL::ImprimirINUTILIZACAOPDF(QIODevice *stream, TNFe *nfe)
{
    TDFeReportFortes::ExigirStream<EZIDeDFeException>(stream);
    TfrmNFeDAInutRL::SalvarPDF(TfrmNFeDAInutRLRetrato::Layout(), *this, Inutilizacao(), nfe, stream);
}
