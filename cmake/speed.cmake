# Most of a file's compile time goes to parsing the Qt headers it includes:
# each library and test program parses them once, into a precompiled header.
set(QUILL_PCH_CORE
  <QByteArray> <QDateTime> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject>
  <QJsonValue> <QList> <QMap> <QObject> <QPointer> <QSet> <QString>
  <QStringList> <functional> <memory> <optional>)
set(QUILL_PCH_MODEL ${QUILL_PCH_CORE} <QColor> <QFont> <QImage> <QPainter> <QRectF>)
set(QUILL_PCH_UI ${QUILL_PCH_MODEL} <QApplication> <QMouseEvent> <QWidget>)

# quill_speed_up(TARGET CORE|MODEL|UI [UNITY]): the precompiled headers of
# that kind; UNITY also compiles the target's files in batches, for targets
# whose files' own helpers (anonymous namespaces, statics) do not collide.
function(quill_speed_up target kind)
  if(NOT QUILL_PCH)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${QUILL_PCH_${kind}})
  if("UNITY" IN_LIST ARGN)
    quill_unity(${target})
  endif()
endfunction()

function(quill_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()
