/*
 * Turns receipt lines into printer bytes and sends them to the configured output, keeping a text
 * copy on disk for reprinting. Imprimir frames and renders the lines, opens the output, stores the
 * copy and only then sends. The copy holds the lines without their frame, so a reprint goes
 * through Imprimir again and takes the settings then in force. Output errors (ErroSaida) become a
 * notice to the operator, while a copy that cannot be written or read throws EQVErro.
 */
#include "pos/QVImpTerm.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "platform/posprinter/SaidaBruta.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <stdexcept>

using namespace posprinter;

namespace {

const QString NomeUltima = QStringLiteral("UltimaImpPadrao.qv");

// One entry may hold several lines; an entry ending with a line break is the
// lines before it.
QString semQuebraFinal(QString s)
{
    // The pair is tested first, since it also ends with "\n" and would leave its "\r" behind. Only
    // one break goes: "a\n\n" becomes "a\n" and keeps its blank line.
    if (s.endsWith(QLatin1String("\r\n")))
        s.chop(2);
    else if (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\r')))
        s.chop(1);
    return s;
}

QString juntaLinhas(const QStringList &linhas, const QString &quebra)
{
    QStringList l;
    l.reserve(linhas.size());
    for (const QString &s : linhas)
        l << semQuebraFinal(s);
    return l.join(quebra);
}

// The receipt printer as set, a file given by a relative name ("file:cupom.prn")
// made a file of the program folder, wherever the program was started from.
QString impressoraPadrao()
{
    // Config is used unchecked here, so callers test it first.
    const QString impressora = Config->ImpressoraTermicaPadrao().trimmed();
    for (const QLatin1String prefixo : {QLatin1String("file://"), QLatin1String("file:")}) {
        if (!impressora.startsWith(prefixo, Qt::CaseInsensitive))
            continue;
        const QString caminho = impressora.mid(prefixo.size());
        if (caminho.isEmpty() || !QDir::isRelativePath(caminho))
            return impressora;
        return impressora.left(prefixo.size()) + Config->caminhoArquivo(caminho);
    }
    return impressora;
}

} // namespace

TQVImpTerm::TQVImpTerm()
{
    m_componente.pagina = PaginaCodigo::CP850;
    m_componente.linhasPular = 1;
}

QString TQVImpTerm::ArquivoUltima()
{
    return Config ? Config->caminhoArquivo(NomeUltima) : NomeUltima;
}

ConfigEscPos TQVImpTerm::configuracao() const
{
    // Works on a copy, so the component's own values remain the fallback for each call.
    ConfigEscPos c = m_componente;
    if (Config) {
        c.colunas = Config->QtdColTermicaPadrao();
        c.cortaPapel = Config->CortaPapelTermicaPadrao();
        c.tiraAcentos = Config->ImprTermTiraAcentos();
        c.pagina = Config->ImprTermConverteUTF8toCP1252() ? PaginaCodigo::CP1252 : m_componente.pagina;
        c.pastaBase = Config->pasta();
    }
    return c;
}

QStringList TQVImpTerm::Enquadra(const QStringList &linhas)
{
    QStringList r;
    r << QStringLiteral("</zera>");
    if (Config && Config->FonteCondensadaImpTermicaPadrao())
        r << QStringLiteral("<c>");
    const int inicio = Config ? Config->QtdLnInicioTermicaPadrao() : 0;
    const int fim = Config ? Config->QtdLnFimTermicaPadrao() : 0;
    for (int i = 0; i < inicio; ++i)
        r << QStringLiteral("</pular_linhas>");
    r << linhas;
    for (int i = 0; i < fim; ++i)
        r << QStringLiteral("</pular_linhas>");
    // Added whatever the cut setting says; that setting reaches the renderer through
    // configuracao().
    r << QStringLiteral("</corte_total>");
    return r;
}

QByteArray TQVImpTerm::Renderiza(const QStringList &linhas) const
{
    QByteArray bytes = renderiza(juntaLinhas(Enquadra(linhas), QStringLiteral("\n")), configuracao());
    // Appended after rendering, so the drawer command travels in the same send as the receipt and
    // never enters the stored copy.
    if (Config && Config->AbrirGavetaCaixa())
        bytes += Cmd::abreGaveta();
    return bytes;
}

void TQVImpTerm::GuardaUltima(const QStringList &linhas)
{
    QSaveFile f(ArquivoUltima());
    QString texto = juntaLinhas(linhas, QStringLiteral("\r\n"));
    // The closing break keeps a blank last line: {"a", ""} is stored as "a\r\n\r\n" and, with one
    // empty piece dropped on reading, comes back as {"a", ""}.
    if (!linhas.isEmpty())
        texto += QStringLiteral("\r\n");
    const QByteArray dados = texto.toUtf8();
    // The new text replaces the former copy only at commit, so a failure before that leaves the
    // old one in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
        throw EQVErro(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!\r%2").arg(NomeUltima, f.errorString()));
}

void TQVImpTerm::Imprimir(const QStringList &linhas)
{
    if (!Config)
        return;
    const QString impressora = impressoraPadrao();
    if (impressora.isEmpty())
        return;
    const QByteArray bytes = Renderiza(linhas);
    std::unique_ptr<SaidaBruta> saida;
    try {
        saida = criaSaida(impressora);
        saida->abre();
    } catch (const ErroSaida &e) {
        // The receipt stays available for reprinting once the printer is back;
        // reprinting must never hand out an older receipt instead.
        GuardaUltima(linhas);
        TQVBase::Aviso(QStringLiteral("Erro na impressão!\r") + e.mensagem());
        return;
    }
    // Stored before sending, so a refused job can still be reprinted; if storing throws, nothing
    // is sent.
    GuardaUltima(linhas);
    try {
        saida->envia(bytes);
    } catch (const ErroSaida &e) {
        // A queue that refuses the job is a printer that cannot print: the
        // operator is told, the receipt is kept and the drawer stays shut.
        TQVBase::Aviso(QStringLiteral("Erro na impressão!\r") + e.mensagem());
    }
}

void TQVImpTerm::ReimprimirUltima()
{
    QFile f(ArquivoUltima());
    if (!f.exists()) {
        TQVBase::Aviso(QStringLiteral("Não foi possível encontrar \".\\%1\"!").arg(NomeUltima));
        return;
    }
    if (!f.open(QIODevice::ReadOnly))
        throw EQVErro(QStringLiteral("Não foi possível ler o arquivo \"%1\"!\r%2").arg(NomeUltima, f.errorString()));
    QString texto = QString::fromUtf8(f.readAll());
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    // Drops the piece after the closing break; an empty file thus gives no lines rather than one
    // blank line.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    Imprimir(linhas);
}

void TQVImpTerm::AbrirGaveta()
{
    if (!Config || !Config->AbrirGavetaCaixa())
        return;
    const QString impressora = impressoraPadrao();
    if (impressora.isEmpty())
        return;
    try {
        std::unique_ptr<SaidaBruta> saida = criaSaida(impressora);
        saida->abre();
        saida->envia(Cmd::abreGaveta());
    } catch (const ErroSaida &e) {
        TQVBase::Aviso(QStringLiteral("Erro na impressão!\r") + e.mensagem());
    }
}

void TQVImpTerm::PreencherImpressoras(QComboBox *combo)
{
    combo->clear();
    combo->addItems(impressorasInstaladas());
    // Besides the system's queues, the outputs the program drives itself.
    combo->addItems(posprinter::saidasDiretas());
    // The blank choice goes on top; an empty printer name makes Imprimir and AbrirGaveta return
    // without output.
    combo->insertItem(0, QString());
}

QStringList TQVImpTerm::ListaComandos()
{
    QStringList l;
    l << QStringLiteral("</ce>") << QStringLiteral("Comandos de formatação.") << QStringLiteral("</ae>")
      << QStringLiteral("</pular_linhas>")
      << QStringLiteral("Obs. Tags de Bloco necessitam de fechamento para funcionar!")
      << QStringLiteral("<ignorar_tags>");
    for (const DescricaoTag &t : listaTags())
        l << QString::fromLatin1(t.tag) + QStringLiteral(" - ") + QString::fromUtf8(t.descricao);
    return l;
}

void TQVImpTerm::ImprimirListaComandos()
{
    // Being printed like a receipt, the list also becomes the stored copy that ReimprimirUltima
    // prints next.
    Imprimir(ListaComandos());
}
