#pragma once

class QWidget;

// "Carga > Ocorrência Chave Identificação": the bank's occurrence file chosen
// in the open dialog ("Arquivos\Arquivo de Ocorrencia", "*.ZK"), loaded in
// the progress window (operation 3) into the homologation results, and on
// failure the bank's file refused with the offer of its findings. True when
// the results were stored.
bool LoadKeyOccurrences(QWidget* parent);
