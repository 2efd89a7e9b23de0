/*
 * Draws the start-up window and runs the start-up work behind it. Executa shows the window, starts
 * the fade and calls the loaders on the same thread, so the fade and the repaints depend on events
 * being processed, which AtualizaProgresso does while the loaders report. The fade takes its step
 * from the elapsed time, not from the number of timer ticks, so late ticks do not lengthen it.
 * Once progress has been reported, the labels and the bar belong to the work and the fade leaves
 * them alone. Failed reference loads leave a message to be read afterwards.
 */
#include "app/Splash.h"

#include "app/QVAPI.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "database/ReferenciasPrograma.h"

#include <QApplication>
#include <QBitmap>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>

TFormSplash *FormSplash = nullptr;

namespace {

std::function<qint64()> &relogio()
{
    static std::function<qint64()> f;
    return f;
}

qint64 agora()
{
    if (relogio())
        return relogio()();
    // The default clock counts from its own first use, so only the difference between two readings
    // means anything, as with m_inicioFade.
    static QElapsedTimer desde;
    if (!desde.isValid())
        desde.start();
    return desde.elapsed();
}

constexpr int Largura = 559;
constexpr int Altura = 612;

// The reference files in the web API client's index order: the loader of
// each and the message recorded when its load fails.
bool carregaReferencia(TDataModulo &dm, int indice)
{
    switch (indice) {
    case 0: return dm.ImportaIBPT();
    case 1: return dm.ImportaANP();
    case 2: return dm.ImportaCBENEF();
    case 3: return dm.ImportaCEST();
    case 4: return dm.ImportaCFOP();
    case 5: return dm.ImportaContabilidades();
    case 6: return dm.ImportaNCM();
    // An index without a loader counts as loaded, so it records no failure.
    default: return true;
    }
}

// The position must match the case numbers above. The size also bounds the refresh loop, so a new
// reference file needs both a case and a message.
const char *const FalhasReferencia[] = {
    "Erro ao atualizar IBPT", "Erro ao atualizar ANP", "Erro ao atualizar CBENEF", "Erro ao atualizar CEST",
    "Erro ao atualizar CFOP", "Erro ao atualizar Contabilidades", "Erro ao atualizar NCM",
};

} // namespace

void TFormSplash::setRelogio(std::function<qint64()> f)
{
    relogio() = std::move(f);
}

int TFormSplash::PassoFade(qint64 ms)
{
    if (ms <= 0)
        return 0;
    // The whole fade takes 1792 ms: at 896 ms the step is 896 * 255 / 1792 = 127, and from 1792 ms
    // on it stays at 255.
    return int(qMin<qint64>(255, ms * 255 / DuracaoFadeMs));
}

QString TFormSplash::TextoFade(int passo)
{
    // Integer division rounds down: step 127 gives 49% and step 254 gives 99%.
    return QString::number(passo * 100 / 255) + QLatin1Char('%');
}

QStringList TFormSplash::PastasTemporarias()
{
    return {QStringLiteral("temp_xml_CTE"), QStringLiteral("temp_xml_NFE"), QStringLiteral("temp_xml_NFC"),
            QStringLiteral("temp_NF"), QStringLiteral("temp_MDF"), QStringLiteral("temp_CTE")};
}

TFormSplash::TFormSplash(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(Largura, Altura);

    // The window's shape (a rounded card) and the logo over a dark backdrop.
    m_mascara = QPixmap(Largura, Altura);
    // White marks what recorta cuts off, and the black card is what stays. The smoothed edge
    // pixels are grey rather than white, so they remain part of the window.
    m_mascara.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the pixmap before the
        // pixmap is used elsewhere.
        QPainter p(&m_mascara);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(0, 0, Largura, Altura), 28, 28);
    }
    m_logo = QPixmap(Largura, Altura);
    m_logo.fill(QColor(16, 32, 64));
    {
        QPainter p(&m_logo);
        QPixmap logo(QStringLiteral(":/suporte/logo300x300.bmp"));
        // Without the logo resource the backdrop still shows the name.
        if (!logo.isNull())
            p.drawPixmap((Largura - logo.width()) / 2, 120, logo);
        p.setPen(Qt::white);
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setPixelSize(48);
        p.setFont(f);
        p.drawText(QRect(0, 30, Largura, 80), Qt::AlignCenter, QStringLiteral("Trovex"));
    }

    // Created before the captions and the bar, which therefore lie on top of it.
    ImageLogo = new QLabel(this);
    ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    ImageLogo->setGeometry(0, 0, Largura, Altura);
    ImageLogo->setAttribute(Qt::WA_TranslucentBackground);

    QFont fonte(QStringLiteral("Arial"));
    fonte.setBold(true);
    fonte.setPixelSize(16);
    auto rotulo = [&](const char *nome, int topo) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(nome));
        l->setGeometry(0, topo, Largura, 36);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(fonte);
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        return l;
    };
    // The captions stack above the 24-pixel bar: the title starts at 612 - 24 - 72 = 516 and the
    // detail line at 552.
    LabelTitulo = rotulo("LabelTitulo", Altura - 24 - 72);
    LabelTitulo->setText(QStringLiteral("Iniciando..."));
    LabelVisor = rotulo("LabelVisor", Altura - 24 - 36);
    Barra = new QProgressBar(this);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setGeometry(0, Altura - 24, Largura, 24);
    Barra->setTextVisible(false);

    if (const QScreen *tela = QGuiApplication::primaryScreen()) {
        // The available area leaves out task bars; without a screen the window keeps its default
        // position.
        const QRect r = tela->availableGeometry();
        move(r.center() - rect().center());
    }
}

TFormSplash::~TFormSplash()
{
    // Nothing may report to a splash that is gone.
    if (Base)
        Base->OnProgressoBanco = nullptr;
    // Another instance must not clear the pointer to the registered splash.
    if (FormSplash == this)
        FormSplash = nullptr;
}

void TFormSplash::paintEvent(QPaintEvent *ev)
{
    TQVPadrao::paintEvent(ev);
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

void TFormSplash::AtualizaProgresso(int maximo, int posicao, const QString &titulo, const QString &detalhe)
{
    m_progressoProprio = true;
    LabelTitulo->setText(titulo);
    LabelVisor->setText(detalhe);
    Barra->setMaximum(maximo);
    Barra->setValue(posicao);
    // A table load reports every row: the window is painted at its first and last
    // step, at a new title and otherwise a few times a second, not for each row.
    const bool novoTitulo = titulo != m_tituloPintado;
    // The timer is not valid before the first report, so that one is painted. With a gap of 40 ms,
    // a load that reports 10000 rows in one second paints about 25 times.
    if (novoTitulo || posicao <= 0 || posicao >= maximo || !m_ultimaPintura.isValid()
        || m_ultimaPintura.elapsed() >= IntervaloPinturaMs) {
        m_tituloPintado = titulo;
        m_ultimaPintura.start();
        // This also lets the fade timer fire while a load occupies the thread.
        QCoreApplication::processEvents();
    }
}

void TFormSplash::AvancaFade()
{
    const int v = PassoFade(agora() - m_inicioFade);
    setWindowOpacity(v / 255.0);
    if (!m_progressoProprio) {
        LabelTitulo->setText(QStringLiteral("Desenvolvimento de Rididevi"));
        LabelVisor->setText(TextoFade(v));
        Barra->setMaximum(255);
        Barra->setValue(v);
    }
    // On the first call from Executa the timer does not exist yet.
    if (v >= 255 && m_timerFade)
        m_timerFade->stop();
}

void TFormSplash::recorta()
{
    ImageLogo->setPixmap(m_logo);
    // The shape applies only when the mask has exactly the window's size.
    const QBitmap forma = m_mascara.createMaskFromColor(Qt::white);
    if (forma.size() == size())
        setMask(forma);
}

// Returns only when the start-up work has ended. The progress callback goes in before the loaders
// run, so that their steps reach the bar.
void TFormSplash::Executa()
{
    // 1-2: the fade starts and goes on by its timer while the work below runs.
    recorta();
    // Set before show(), or the window would appear opaque for a moment before fading in.
    setWindowOpacity(0.0);
    show();
    m_inicioFade = agora();
    AvancaFade();
    if (!m_timerFade) {
        m_timerFade = new QTimer(this);
        m_timerFade->setInterval(15);
        connect(m_timerFade, &QTimer::timeout, this, &TFormSplash::AvancaFade);
    }
    m_timerFade->start();
    QCoreApplication::processEvents();
    // 3
    if (Base)
        Base->OnProgressoBanco = [this](int maximo, int posicao, const QString &titulo, const QString &detalhe) {
            AtualizaProgresso(maximo, posicao, titulo, detalhe);
        };
    // 4: the state tables belong to the server's installation otherwise.
    if (Config && DataModulo && TQVBase::TextoVazio(Config->IP_Servidor_Banco())) {
        DataModulo->CriaUFs();
        DataModulo->CriaMunicipios();
    }
    // The fiscal code tables the program carries: an empty database gets them at
    // once, and a program bringing newer copies loads them again.
    if (Config && DataModulo && (TQVBase::TextoVazio(Config->IP_Servidor_Banco()) || Config->NCaixa() == 1))
        carregaReferenciasPrograma();
    // 5
    if (Config && DataModulo && TQVBase::TemInternet() && Config->NCaixa() == 1 && Config->PossuiInternet())
        atualizaReferencias();
    // 6
    apagaTemporarios();
}

// Goes through the files in index order and skips those for which VerificaArquivo returns false. A
// load that returns false records its message over that of an earlier failure and the loop goes
// on; an exception ends the loop, so the files after it are not tried.
void TFormSplash::atualizaReferencias()
{
    TQVAPI api;
    api.EnviaVersaoSistema();
    try {
        for (int i = 0; i < int(std::size(FalhasReferencia)); ++i) {
            if (!api.VerificaArquivo(i))
                continue;
            if (!carregaReferencia(*DataModulo, i))
                m_mensagemInicio = QString::fromUtf8(FalhasReferencia[i]);
        }
    } catch (const std::exception &e) {
        TQVBase::Aviso(QStringLiteral("Erro ao buscar atualizações!\r") + QString::fromUtf8(e.what()));
    }
}

void TFormSplash::carregaReferenciasPrograma()
{
    try {
        CarregaReferenciasPrograma(*DataModulo);
    } catch (const std::exception &e) {
        // The program still starts; the tables are tried again at the next start.
        TQVBase::GravaLogErro(QStringLiteral("Referências"), QString::fromUtf8(e.what()), QStringLiteral("Splash"));
        // A failure in the online refresh, which runs later, replaces this text.
        m_mensagemInicio = QStringLiteral("Erro ao carregar as tabelas CFOP, NCM e CEST do programa.");
    }
}

void TFormSplash::apagaTemporarios()
{
    // The position equals the maximum, so the bar stands full and the window is painted at once.
    AtualizaProgresso(6, 6, QStringLiteral("Apagando Arquivos Temporários..."), QString());
    // The program folder is the current folder.
    const QDir pasta = QDir::current();
    for (const QString &nome : PastasTemporarias())
        TQVBase::ApagaPasta(pasta.filePath(nome));
    // When the file does not exist, remove() just returns false, and the result is ignored.
    QFile::remove(pasta.filePath(QStringLiteral("log_gfix.txt")));
}
