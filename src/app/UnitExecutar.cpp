#include "app/UnitExecutar.h"

#include "app/libConfig.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

QPlainTextEdit *memoNoGrupo(QWidget *pai, QGroupBox *&grupo, const char *nomeGrupo, const QString &titulo,
                            const char *nome, int y)
{
    grupo = new QGroupBox(titulo, pai);
    grupo->setObjectName(QString::fromLatin1(nomeGrupo));
    grupo->setGeometry(10, y, 780, 156);
    auto *m = new QPlainTextEdit(grupo);
    m->setObjectName(QString::fromLatin1(nome));
    auto *l = new QVBoxLayout(grupo);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(m);
    return m;
}

// The settings hold their lines with CR LF; the memo works with LF.
QString paraMemo(const QString &texto)
{
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// Two texts hold the same commands when their trimmed lines read alike.
bool mesmoTexto(const QString &a, const QString &b)
{
    return paraMemo(a).trimmed() == paraMemo(b).trimmed();
}

} // namespace

TFormExecutar::TFormExecutar(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormExecutar"));
    setFixedSize(800, 480);
    MemoIni = memoNoGrupo(this, GroupBox1, "GroupBox1", QStringLiteral("Inicio"), "MemoIni", 4);
    MemoFim = memoNoGrupo(this, GroupBox2, "GroupBox2", QStringLiteral("Fim"), "MemoFim", 164);
    MemoFimTemp = memoNoGrupo(this, GroupBox3, "GroupBox3", QStringLiteral("Fim Apenas Uma Vez"), "MemoFimTemp", 324);
    AplicaPadroes();

    // FormCreate
    setWindowTitle(QStringLiteral("FormExecutar"));
    MemoIni->setPlainText(paraMemo(Config->ComandosIni()));
    MemoFim->setPlainText(paraMemo(Config->ComandosFim()));
    MemoFimTemp->setPlainText(paraMemo(Config->ComandosFimTemp()));
}

void TFormExecutar::done(int r)
{
    if (!m_fechado) {
        m_fechado = true;
        Protegido([this] { FormClose(); });
    }
    TQVPadrao::done(r);
}

void TFormExecutar::FormClose()
{
    const QString ini = MemoIni->toPlainText().trimmed();
    const QString fim = MemoFim->toPlainText().trimmed();
    // The setters compare with the file's text as read (with its line ends); a
    // list the operator left alone must not rewrite its file.
    if (!mesmoTexto(ini, Config->ComandosIni()))
        Config->setComandosIni(ini);
    if (!mesmoTexto(fim, Config->ComandosFim()))
        Config->setComandosFim(fim);
    Config->setComandosFimTemp(MemoFimTemp->toPlainText().trimmed());
}
