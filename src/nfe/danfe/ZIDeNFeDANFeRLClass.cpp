#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/ZIDeDFeException.h"
#include "nfe/danfe/ZIDeDANFCeComum.h"
#include "nfe/danfe/ZIDeNFeDAInutRL.h"
#include "nfe/danfe/ZIDeNFeDANFeEventoRLRetrato.h"
#include "nfe/danfe/ZIDeNFeDANFeRLRetrato.h"
#include "nfe/danfe/ZIDeNFeDANFeRLSimplificado.h"
#include "dfe/print/ZIDeUtilImpressao.h"

#include <QBuffer>

#include <map>

using namespace ZIDeUtilImpressao;

namespace {

std::map<TLayoutDANFe, TFabricaLayoutDANFe> &Layouts()
{
    // The layouts built into the library; others may register over them.
    static std::map<TLayoutDANFe, TFabricaLayoutDANFe> m{
        {TLayoutDANFe::Retrato, [] { return std::make_unique<TfrlDANFeRLRetrato>(); }},
        {TLayoutDANFe::Paisagem, [] { return std::make_unique<TfrlDANFeRLPaisagem>(); }},
        {TLayoutDANFe::Simplificado, [] { return std::make_unique<TfrlDANFeRLSimplificado>(); }},
        {TLayoutDANFe::Etiqueta, [] { return std::make_unique<TfrlDANFeRLEtiqueta>(); }},
    };
    return m;
}

QString NumeroPDF(const TNFe &nfe, bool formatar)
{
    if (!formatar)
        return QString::number(nfe.ide.nNF);
    return FormatFloatBr(Currency(nfe.ide.nNF), QStringLiteral("000,000,000"));
}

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
    return Cria(fabrica, danfe, nfe, 10)->RLNFe.prepara();
}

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

TZIDeNFeDANFeRL::TZIDeNFeDANFeRL() = default;

void TZIDeNFeDANFeRL::SetExibeEAN(bool v)
{
    m_exibeEAN = TipoDANFE() == TZIDeTipoImpressao::tiRetrato ? false : v;
}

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
    default: return Etiqueta ? TLayoutDANFe::Etiqueta : TLayoutDANFe::Retrato;
    }
}

void TZIDeNFeDANFeRL::RegistrarLayout(TLayoutDANFe layout, TFabricaLayoutDANFe fabrica)
{
    Layouts()[layout] = std::move(fabrica);
}

TFabricaLayoutDANFe TZIDeNFeDANFeRL::Fabrica() const
{
    const auto it = Layouts().find(LayoutEscolhido());
    if (it == Layouts().end() || !it->second)
        throw EZIDeDFeException(QStringLiteral("Layout do DANFE não disponível."));
    return it->second;
}

std::vector<TNFe *> TZIDeNFeDANFeRL::Notas(TNFe *nfe) const
{
    if (nfe)
        return {nfe};
    std::vector<TNFe *> r;
    if (ZIDeNFe())
        for (int i = 0; i < ZIDeNFe()->QuantidadeNotas(); ++i)
            r.push_back(&ZIDeNFe()->Nota(i));
    return r;
}

QString TZIDeNFeDANFeRL::NomeArquivoPDF(const TNFe &nfe) const
{
    return DefinirNomeArquivo(PathPDF(), ZIDeDANFCeComum::DigitosChave(nfe) + QStringLiteral("-nfe.pdf"), NomeDocumento(),
                              QStringLiteral("pdf"));
}

void TZIDeNFeDANFeRL::ImprimirDANFE(TNFe *nfe)
{
    std::vector<const TNFe *> notas;
    for (TNFe *n : Notas(nfe))
        notas.push_back(n);
    TfrlDANFeRL::Imprimir(Fabrica(), *this, notas);
}

void TZIDeNFeDANFeRL::ImprimirDANFEPDF(TNFe *nfe)
{
    setArquivoPDF({});
    const TFabricaLayoutDANFe fabrica = Fabrica();
    if (nfe) {
        const QString nome = NomeArquivoPDF(*nfe);
        setArquivoPDF(nome);
        TfrlDANFeRL::SalvarPDF(fabrica, *this, *nfe, nome);
        return;
    }
    struct Volta {
        int &i;
        ~Volta() { i = 0; }
    } volta{m_indiceNota};
    QStringList nomes;
    const std::vector<TNFe *> notas = Notas(nullptr);
    for (size_t i = 0; i < notas.size(); ++i) {
        m_indiceNota = int(i);
        const QString nome = NomeArquivoPDF(*notas[i]);
        nomes << nome;
        setArquivoPDF(nomes.join(QStringLiteral("\r\n")));
        TfrlDANFeRL::SalvarPDF(fabrica, *this, *notas[i], nome);
    }
}

void TZIDeNFeDANFeRL::ImprimirDANFEPDF(QIODevice *stream, TNFe *nfe)
{
    TDFeReportFortes::ExigirStream<EZIDeDFeException>(stream);
    const TFabricaLayoutDANFe fabrica = Fabrica();
    for (TNFe *n : Notas(nfe)) {
        if (auto *b = qobject_cast<QBuffer *>(stream)) {
            b->buffer().clear();
            b->seek(0);
        } else {
            stream->seek(0);
        }
        TfrlDANFeRL::SalvarPDF(fabrica, *this, *n, stream);
    }
}

void TZIDeNFeDANFeRL::RegistrarLayoutEvento(TfrlDANFeEventoRL::Fabrica fabrica)
{
    LayoutEvento() = std::move(fabrica);
}

TfrlDANFeEventoRL::Fabrica TZIDeNFeDANFeRL::FabricaEvento() const
{
    if (!LayoutEvento())
        throw EZIDeDFeException(QStringLiteral("Layout do evento não disponível."));
    return LayoutEvento();
}

std::vector<std::pair<const NFeEvento::TInfEventoCollectionItem *, const TNFe *>>
TZIDeNFeDANFeRL::EventosComNotas(TNFe *nfe) const
{
    std::vector<std::pair<const NFeEvento::TInfEventoCollectionItem *, const TNFe *>> r;
    TEventoNFe *eventos = ZIDeNFe() ? ZIDeNFe()->EventosImpressao() : nullptr;
    if (!eventos)
        return r;
    const bool semNotas = ZIDeNFe()->QuantidadeNotas() == 0;
    for (auto *ev : eventos->evento) {
        const TNFe *par = nfe;
        if (!nfe && !semNotas) {
            const QString chave = ZIDeDFeUtil::CaracteresChave(ev->infEvento.chNFe);
            for (int i = 0; i < ZIDeNFe()->QuantidadeNotas() && !par; ++i)
                if (ZIDeDANFCeComum::DigitosChave(ZIDeNFe()->Nota(i)) == chave)
                    par = &ZIDeNFe()->Nota(i);
        }
        r.emplace_back(ev, par);
    }
    return r;
}

void TZIDeNFeDANFeRL::ImprimirEVENTO(TNFe *nfe)
{
    const auto fabrica = FabricaEvento();
    for (const auto &[ev, n] : EventosComNotas(nfe))
        TfrlDANFeEventoRL::Imprimir(fabrica, *this, *ev, n);
}

void TZIDeNFeDANFeRL::ImprimirEVENTOPDF(TNFe *nfe)
{
    setArquivoPDF({});
    const auto fabrica = FabricaEvento();
    QStringList nomes;
    for (const auto &[ev, n] : EventosComNotas(nfe)) {
        const QString nome = DefinirNomeArquivo(PathPDF(), ZIDeDFeUtil::CaracteresChave(ev->infEvento.Id) + QStringLiteral("-procEventoNFe.pdf"),
                                                NomeDocumento(), QStringLiteral("pdf"));
        TfrlDANFeEventoRL::SalvarPDF(fabrica, *this, *ev, n, nome);
        nomes << nome;
        setArquivoPDF(nomes.join(QStringLiteral("\r\n")));
    }
}

void TZIDeNFeDANFeRL::ImprimirEVENTOPDF(QIODevice *stream, TNFe *nfe)
{
    TDFeReportFortes::ExigirStream<EZIDeDFeException>(stream);
    const auto fabrica = FabricaEvento();
    const auto pares = EventosComNotas(nfe);
    if (pares.empty())
        return;
    if (nfe) {
        // Only the note's own event, or else the first event without a note.
        const QString chave = ZIDeDANFCeComum::DigitosChave(*nfe);
        for (const auto &[ev, n] : pares)
            if (ZIDeDFeUtil::CaracteresChave(ev->infEvento.chNFe) == chave) {
                TfrlDANFeEventoRL::SalvarPDF(fabrica, *this, *ev, nfe, stream);
                return;
            }
        TfrlDANFeEventoRL::SalvarPDF(fabrica, *this, *pares.front().first, nullptr, stream);
        return;
    }
    for (const auto &[ev, n] : pares)
        TfrlDANFeEventoRL::SalvarPDF(fabrica, *this, *ev, n, stream);
}

const TinutNFe &TZIDeNFeDANFeRL::Inutilizacao() const
{
    TinutNFe *inut = ZIDeNFe() ? ZIDeNFe()->InutilizacaoImpressao() : nullptr;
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
