#include "pos/ItensCaixa.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ItensCaixa {

namespace {

const QString kInsere = QStringLiteral("insere");
const QString kLinhas = QStringLiteral("linhas");
const QString kColunas = QStringLiteral("colunas");

const char *nomeTipo(Valor::Tipo t)
{
    switch (t) {
    case Valor::Tipo::Inteiro: return "inteiro";
    case Valor::Tipo::Moeda: return "moeda";
    default: return "texto";
    }
}

bool tipoDoNome(const QString &n, Valor::Tipo &t)
{
    if (n == QLatin1String("inteiro"))
        t = Valor::Tipo::Inteiro;
    else if (n == QLatin1String("moeda"))
        t = Valor::Tipo::Moeda;
    else if (n == QLatin1String("texto"))
        t = Valor::Tipo::Texto;
    else
        return false;
    return true;
}

QJsonValue paraJson(const Valor &v, Valor::Tipo t)
{
    if (v.tipo() == Valor::Tipo::Nulo)
        return QJsonValue();
    switch (t) {
    case Valor::Tipo::Inteiro: return QJsonValue(v.asInteger());
    case Valor::Tipo::Moeda: return QJsonValue(v.asCurrency().toPlain(4));
    default: return QJsonValue(v.asString());
    }
}

bool deJson(const QJsonValue &j, Valor::Tipo t, Valor &v)
{
    if (j.isNull()) {
        v = Valor();
        return true;
    }
    switch (t) {
    case Valor::Tipo::Inteiro: {
        if (!j.isDouble())
            return false;
        const double d = j.toDouble();
        if (d != double(int(d)))
            return false;
        v = Valor(int(d));
        return true;
    }
    case Valor::Tipo::Moeda: {
        bool ok = false;
        const Currency c = Currency::parseC(j.toString(), &ok);
        if (!j.isString() || !ok)
            return false;
        v = Valor(c);
        return true;
    }
    default:
        if (!j.isString())
            return false;
        v = Valor(j.toString());
        return true;
    }
}

void falha(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
}

QString textoErrno(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

QJsonArray linhaJson(const TMemDataset &dados, int linha)
{
    const auto &def = dados.definicao();
    QJsonArray r;
    for (int c = 0; c < def.size(); ++c)
        r.append(paraJson(dados.valor(linha, c), def[c].tipo));
    return r;
}

bool mesmasColunas(const QList<TMemDataset::Coluna> &a, const QList<TMemDataset::Coluna> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].nome != b[i].nome || a[i].tipo != b[i].tipo || a[i].escala != b[i].escala)
            return false;
    return true;
}

// The rows of a JSON array of rows, checked against the column types.
bool linhasDeJson(const QJsonValue &j, const QList<TMemDataset::Coluna> &colunas, QList<QList<Valor>> &linhas,
                  QString *erro)
{
    if (!j.isArray()) {
        falha(erro, QStringLiteral("arquivo ilegível"));
        return false;
    }
    for (const QJsonValue &l : j.toArray()) {
        const QJsonArray linha = l.toArray();
        if (!l.isArray() || linha.size() != colunas.size()) {
            falha(erro, QStringLiteral("linha com colunas a mais ou a menos"));
            return false;
        }
        QList<Valor> valores;
        valores.reserve(colunas.size());
        for (int c = 0; c < colunas.size(); ++c) {
            Valor v;
            if (!deJson(linha[c], colunas[c].tipo, v)) {
                falha(erro, QStringLiteral("valor inválido na coluna ") + colunas[c].nome);
                return false;
            }
            valores << v;
        }
        linhas << valores;
    }
    return true;
}

// What a file holds: the columns and the rows in order, and whether it ends at
// the end of a line (so that a record may be appended to it).
struct Conteudo {
    QList<TMemDataset::Coluna> colunas;
    QList<QList<Valor>> linhas;
    bool fimDeLinha = false;
};

bool leConteudo(const QString &arquivo, Conteudo &c, QString *erro)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        falha(erro, f.errorString());
        return false;
    }
    const QByteArray tudo = f.readAll();
    // the whole copy: the first line, or the whole file when it has no line break
    const qsizetype fimCopia = tudo.indexOf('\n');
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(fimCopia < 0 ? tudo : tudo.left(fimCopia), &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        falha(erro, QStringLiteral("arquivo ilegível"));
        return false;
    }
    const QJsonObject raiz = doc.object();
    for (const QJsonValue &j : raiz.value(kColunas).toArray()) {
        const QJsonObject o = j.toObject();
        TMemDataset::Coluna col;
        col.nome = o.value(QStringLiteral("nome")).toString();
        col.escala = o.value(QStringLiteral("escala")).toInt();
        if (col.nome.isEmpty() || !tipoDoNome(o.value(QStringLiteral("tipo")).toString(), col.tipo)) {
            falha(erro, QStringLiteral("coluna inválida"));
            return false;
        }
        c.colunas << col;
    }
    if (c.colunas.isEmpty()) {
        falha(erro, QStringLiteral("arquivo sem colunas"));
        return false;
    }
    if (!linhasDeJson(raiz.value(kLinhas), c.colunas, c.linhas, erro))
        return false;
    c.fimDeLinha = fimCopia >= 0;
    // the lines rung since, each a whole line of its own
    for (qsizetype inicio = fimCopia + 1; fimCopia >= 0 && inicio < tudo.size();) {
        const qsizetype fim = tudo.indexOf('\n', inicio);
        if (fim < 0) {
            // A write cut short (the program or the machine stopped in the
            // middle): it never returned, so its line never showed. The next
            // save writes a whole copy over it.
            c.fimDeLinha = false;
            break;
        }
        const QJsonDocument r = QJsonDocument::fromJson(tudo.mid(inicio, fim - inicio), &pe);
        const QJsonObject o = r.object();
        const QJsonValue pos = o.value(kInsere);
        if (pe.error != QJsonParseError::NoError || !r.isObject() || !pos.isDouble() || pos.toDouble() < 0
            || pos.toDouble() > double(c.linhas.size()) || pos.toDouble() != double(int(pos.toDouble()))) {
            falha(erro, QStringLiteral("registro ilegível na linha %1 do arquivo").arg(tudo.left(inicio).count('\n') + 1));
            return false;
        }
        QList<QList<Valor>> novas;
        if (!linhasDeJson(o.value(kLinhas), c.colunas, novas, erro))
            return false;
        const int em = int(pos.toDouble());
        for (qsizetype i = 0; i < novas.size(); ++i)
            c.linhas.insert(em + i, novas[i]);
        inicio = fim + 1;
    }
    return true;
}

void paraDataset(const Conteudo &c, TMemDataset &dados)
{
    TMemDataset novo;
    for (const auto &col : c.colunas)
        novo.adicionaColuna(col.nome, col.tipo, col.escala);
    for (const auto &linha : c.linhas) {
        novo.adiciona();
        for (int k = 0; k < linha.size(); ++k)
            novo.setCampo(c.colunas[k].nome, linha[k]);
    }
    dados = novo;
}

QList<QList<Valor>> linhasDe(const TMemDataset &dados)
{
    QList<QList<Valor>> r;
    const int n = dados.quantidade(), colunas = int(dados.definicao().size());
    r.reserve(n);
    for (int l = 0; l < n; ++l) {
        QList<Valor> linha;
        linha.reserve(colunas);
        for (int c = 0; c < colunas; ++c)
            linha << dados.valor(l, c);
        r << linha;
    }
    return r;
}

bool linhaIgual(const QList<Valor> &gravada, const TMemDataset &dados, int linha)
{
    for (int c = 0; c < gravada.size(); ++c)
        if (!(gravada[c] == dados.valor(linha, c)))
            return false;
    return true;
}

} // namespace

QString Arquivo(const QString &pasta)
{
    return pasta + QStringLiteral("/ItensCaixa.db");
}

bool Grava(const TMemDataset &dados, const QString &arquivo, QString *erro)
{
    QJsonArray colunas;
    for (const auto &c : dados.definicao())
        colunas.append(QJsonObject{{QStringLiteral("nome"), c.nome},
                                   {QStringLiteral("tipo"), QString::fromLatin1(nomeTipo(c.tipo))},
                                   {QStringLiteral("escala"), c.escala}});
    QJsonArray linhas;
    const int n = dados.quantidade();
    for (int l = 0; l < n; ++l)
        linhas.append(linhaJson(dados, l));
    // one line: the records of the lines rung later follow it
    const QByteArray bytes = QJsonDocument(QJsonObject{{kColunas, colunas}, {kLinhas, linhas}}).toJson(QJsonDocument::Compact)
                             + '\n';
    // QSaveFile syncs the new file to disk before the rename (commit), so that
    // neither a power cut nor a crash of the system can leave an empty file in
    // place of the sale.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) {
        falha(erro, f.errorString());
        return false;
    }
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        falha(erro, f.errorString());
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        falha(erro, f.errorString());
        return false;
    }
    return true;
}

bool Le(TMemDataset &dados, const QString &arquivo, QString *erro)
{
    Conteudo c;
    if (!leConteudo(arquivo, c, erro))
        return false;
    paraDataset(c, dados);
    return true;
}

// ---------------------------------------------------------------- the register's writer

// One helper thread that syncs the appended file to disk, the newest request
// first: a request still waiting when a newer one comes is dropped, since the
// newer sync covers it. It touches nothing but the descriptor it is handed (a
// copy of the writer's, so that the writer may close or replace its own).
struct Gravador::Sincronia {
    std::mutex trava;
    std::condition_variable aviso;
    int pendente = -1;
    bool fim = false;
    std::atomic<bool> falhou{false};
    std::thread linha;

    Sincronia()
        : linha([this] { laco(); })
    {
    }
    // Syncs what is still pending, then stops.
    ~Sincronia()
    {
        {
            std::lock_guard<std::mutex> l(trava);
            fim = true;
        }
        aviso.notify_one();
        linha.join();
    }
    void pede(int fd)
    {
        const int copia = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (copia < 0) {
            falhou = true;
            return;
        }
        {
            std::lock_guard<std::mutex> l(trava);
            if (pendente >= 0)
                ::close(pendente);
            pendente = copia;
        }
        aviso.notify_one();
    }
    void laco()
    {
        for (;;) {
            int fd;
            {
                std::unique_lock<std::mutex> l(trava);
                aviso.wait(l, [this] { return fim || pendente >= 0; });
                if (pendente < 0)
                    return;
                fd = pendente;
                pendente = -1;
            }
            if (::fdatasync(fd) != 0)
                falhou = true;
            ::close(fd);
        }
    }
};

Gravador::Gravador(const QString &arquivo)
    : m_arquivo(arquivo)
{
}

Gravador::~Gravador()
{
    m_sincronia.reset();
    fecha();
}

void Gravador::fecha()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void Gravador::Esquece()
{
    m_conhecido = false;
    m_linhas.clear();
    m_colunas.clear();
    fecha();
}

void Gravador::abreParaAcrescentar()
{
    fecha();
    m_fd = ::open(QFile::encodeName(m_arquivo).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
}

bool Gravador::Le(TMemDataset &dados, QString *erro)
{
    Esquece();
    Conteudo c;
    if (!leConteudo(m_arquivo, c, erro))
        return false;
    paraDataset(c, dados);
    if (c.fimDeLinha) {
        m_colunas = c.colunas;
        m_linhas = c.linhas;
        m_conhecido = true;
        abreParaAcrescentar();
    }
    return true;
}

bool Gravador::gravaInteiro(const TMemDataset &dados, QString *erro)
{
    if (!ItensCaixa::Grava(dados, m_arquivo, erro))
        return false; // the former file, and what is known of it, stand
    ++m_copias;
    m_colunas = dados.definicao();
    m_linhas = linhasDe(dados);
    m_conhecido = true;
    abreParaAcrescentar();
    return true;
}

bool Gravador::Grava(const TMemDataset &dados, QString *erro)
{
    const bool sincroniaFalhou = m_sincronia && m_sincronia->falhou.exchange(false);
    if (!m_conhecido || m_fd < 0 || sincroniaFalhou || !mesmasColunas(m_colunas, dados.definicao()))
        return gravaInteiro(dados, erro);
    // The open file must still be the one at the path (not removed or replaced).
    struct stat aberto{}, noCaminho{};
    if (::fstat(m_fd, &aberto) != 0 || ::stat(QFile::encodeName(m_arquivo).constData(), &noCaminho) != 0
        || aberto.st_ino != noCaminho.st_ino || aberto.st_dev != noCaminho.st_dev)
        return gravaInteiro(dados, erro);

    // The rows on file must be the buffer's first and last ones, with the new
    // ones between them.
    const int antes = int(m_linhas.size()), depois = dados.quantidade();
    int prefixo = 0;
    while (prefixo < antes && prefixo < depois && linhaIgual(m_linhas[prefixo], dados, prefixo))
        ++prefixo;
    if (prefixo == antes && depois == antes)
        return true; // the file holds it already
    int sufixo = 0;
    while (sufixo < antes - prefixo && sufixo < depois - prefixo
           && linhaIgual(m_linhas[antes - 1 - sufixo], dados, depois - 1 - sufixo))
        ++sufixo;
    if (depois > antes && prefixo + sufixo == antes)
        return acrescenta(dados, prefixo, depois - antes, erro);
    return gravaInteiro(dados, erro);
}

bool Gravador::acrescenta(const TMemDataset &dados, int posicao, int quantidade, QString *erro)
{
    QJsonArray novas;
    for (int l = posicao; l < posicao + quantidade; ++l)
        novas.append(linhaJson(dados, l));
    const QByteArray bytes = QJsonDocument(QJsonObject{{kInsere, posicao}, {kLinhas, novas}}).toJson(QJsonDocument::Compact)
                             + '\n';
    const off_t tamanho = ::lseek(m_fd, 0, SEEK_END);
    qsizetype escritos = 0;
    int falhaErrno = tamanho < 0 ? errno : 0;
    while (falhaErrno == 0 && escritos < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + escritos, size_t(bytes.size() - escritos));
        if (n > 0)
            escritos += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            falhaErrno = n < 0 ? errno : ENOSPC;
    }
    if (falhaErrno != 0) {
        // The part written is cut back off. Should that fail too, the line left
        // unfinished is no line to a reader, and the next save writes a whole copy.
        if (tamanho < 0 || ::ftruncate(m_fd, tamanho) != 0)
            Esquece();
        falha(erro, textoErrno(falhaErrno));
        return false;
    }
    for (int l = posicao; l < posicao + quantidade; ++l) {
        QList<Valor> linha;
        for (int c = 0; c < dados.definicao().size(); ++c)
            linha << dados.valor(l, c);
        m_linhas.insert(l, linha);
    }
    if (!m_sincronia)
        m_sincronia = std::make_unique<Sincronia>();
    m_sincronia->pede(m_fd);
    return true;
}

} // namespace ItensCaixa
