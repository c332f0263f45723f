/*
 * ORQ 通信协议 下位机示例代码 / device-side example implementation of the ORQ
 * link protocol (C99).
 *
 * Report frames (device -> station): AA AA FN LEN payload SUM
 * Command frames (station -> device): AA AF FN LEN payload SUM
 * SUM is the low 8 bits of the sum of every byte before it. Multi-byte values
 * travel high byte first.
 *
 * Porting: no dynamic memory, no global state. Fill an orq_dt_t with the one
 * function that puts bytes on your UART (write) and the handlers you need,
 * call ORQ_DT_Init once, then feed every received byte to ORQ_DT_RxByte
 * (from your UART interrupt or main loop) and call the ORQ_DT_Send* functions
 * to report. Handlers left NULL ignore their command.
 */
#ifndef ORQ_DT_H
#define ORQ_DT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Report function codes (device -> station). */
#define ORQ_FN_VER        0x00u
#define ORQ_FN_STATUS     0x01u
#define ORQ_FN_SENSER     0x02u
#define ORQ_FN_RCDATA     0x03u
#define ORQ_FN_GPSDATA    0x04u
#define ORQ_FN_POWER      0x05u
#define ORQ_FN_MOTO       0x06u
#define ORQ_FN_SENSER2    0x07u
#define ORQ_FN_FLY_MODEL  0x0Au
#define ORQ_FN_PID1       0x10u /* PID1..PID6 = 0x10..0x15 */
#define ORQ_FN_CHECK      0xEFu
#define ORQ_FN_BOOT_REPLY 0xF0u
#define ORQ_FN_USER1      0xF1u /* user frames F1..FA */

/* Command function codes (station -> device). */
#define ORQ_CMD_CMD1      0x01u /* calibrations */
#define ORQ_CMD_CMD2      0x02u /* requests */
#define ORQ_CMD_RCDATA    0x03u /* ten stick values */
#define ORQ_CMD_PID1      0x10u /* PID1..PID6 = 0x10..0x15, 18 bytes each */
#define ORQ_CMD_CAMERA    0x20u
#define ORQ_CMD_IAP       0xF0u /* bootloader control (BOOT_STA) */
#define ORQ_CMD_FW_DATA   0xF1u /* firmware data frame */

/* CMD1 command bytes. */
#define ORQ_CAL_ACC  0x01u
#define ORQ_CAL_GYRO 0x02u
#define ORQ_CAL_MAG  0x04u
#define ORQ_CAL_BARO 0x05u
/* CMD2 command bytes. */
#define ORQ_REQ_PID      0x01u
#define ORQ_REQ_VERSION  0xA0u
#define ORQ_REQ_DEFAULTS 0xA1u
/* BOOT_STA words. */
#define ORQ_BOOT_ENTER 0xFFFAu
#define ORQ_BOOT_ERASE 0x0000u
#define ORQ_BOOT_END   0xFFFBu
/* Bootloader reply codes. */
#define ORQ_BOOT_REPLY_ERASE  0u /* data1: 1 erased, 0 failed */
#define ORQ_BOOT_REPLY_OK     2u /* data1: SUM of the data frame, data2: its number */
#define ORQ_BOOT_REPLY_RESEND 3u /* data2: number of the frame needed */
/* After the end frame: data1 1 when the image's length and CRC-16/ARC match
 * the end frame, 0 when they do not. A bootloader that sends it lets the
 * station tell a verified image from one that only arrived. */
#define ORQ_BOOT_REPLY_VERIFY 4u

#define ORQ_MAX_REPORT_PAYLOAD 51u

typedef struct orq_dt orq_dt_t;

/* A command frame as received. sum_rx is the frame's own SUM byte, sum_calc
 * the SUM computed over what arrived; they differ for a damaged frame. */
typedef struct {
    uint8_t fn;
    uint8_t len;
    const uint8_t *payload;
    uint8_t sum_rx;
    uint8_t sum_calc;
} orq_dt_frame_t;

typedef struct {
    /* Every complete frame, before anything else. When set it is called
     * instead of ORQ_DT_Dispatch (to log, filter or defer frames) and calls
     * ORQ_DT_Dispatch itself for the frames it passes on. */
    void (*frame)(orq_dt_t *dt, const orq_dt_frame_t *frame);
    void (*calibrate)(orq_dt_t *dt, uint8_t command);            /* CMD1 */
    void (*request)(orq_dt_t *dt, uint8_t command);              /* CMD2 */
    void (*rc)(orq_dt_t *dt, const uint16_t ch[10]);             /* THR YAW ROL PIT AUX1..6 */
    void (*pid)(orq_dt_t *dt, uint8_t k, const uint16_t v[9]);   /* PID frame k = 1..6 */
    void (*camera)(orq_dt_t *dt, const uint8_t *payload, uint8_t len);
    void (*boot)(orq_dt_t *dt, uint16_t boot_sta, const uint8_t *payload, uint8_t len);
    /* Firmware data frame: number, image bytes; handed over whatever its
     * checksum, so the bootloader can ask for a resend. */
    void (*fw_data)(orq_dt_t *dt, const orq_dt_frame_t *frame, uint16_t number, const uint8_t *data, uint8_t n);
    /* Any other command frame with a good checksum. */
    void (*other)(orq_dt_t *dt, const orq_dt_frame_t *frame);
} orq_dt_handlers_t;

struct orq_dt {
    /* The one function that puts bytes on the UART. */
    void (*write)(void *user, const uint8_t *data, uint16_t len);
    void *user;
    orq_dt_handlers_t on;

    /* Receiver state. */
    uint8_t rx_state;
    uint8_t rx_fn;
    uint8_t rx_len;
    uint8_t rx_pos;
    uint8_t rx_sum;
    uint8_t rx_buf[255];
};

void ORQ_DT_Init(orq_dt_t *dt);

/* Feed one received byte. Complete frames are dispatched from inside. */
void ORQ_DT_RxByte(orq_dt_t *dt, uint8_t byte);

/* Dispatches one command frame to the handlers and applies the CHECK rule:
 * PID frames, CMD1 calibrations and the enter-bootloader command are
 * confirmed with a CHECK report naming the frame's function code and the
 * checksum computed over what arrived (so a damaged frame is confirmed with
 * a checksum the station sees as wrong, and it sends the frame again). A
 * handler runs only for a frame whose checksum is good, except fw_data. */
void ORQ_DT_Dispatch(orq_dt_t *dt, const orq_dt_frame_t *frame);

/* Report frames. Scaled values are passed as they travel: angles, altitudes,
 * versions, voltage and current x100; GPS coordinates x10000000; GPS
 * altitude, course and speed x10. */
void ORQ_DT_SendFrame(orq_dt_t *dt, uint8_t fn, const uint8_t *payload, uint8_t len);
void ORQ_DT_SendVer(orq_dt_t *dt, uint8_t hw_type, uint16_t hw_ver, uint16_t sw_ver, uint16_t protocol_ver,
                    uint16_t bootloader_ver);
void ORQ_DT_SendStatus(orq_dt_t *dt, int16_t rol, int16_t pit, int16_t yaw, int32_t alt, uint8_t fly_model,
                       uint8_t armed);
void ORQ_DT_SendSenser(orq_dt_t *dt, const int16_t acc[3], const int16_t gyro[3], const int16_t mag[3]);
void ORQ_DT_SendRcData(orq_dt_t *dt, const uint16_t ch[10]);
void ORQ_DT_SendGps(orq_dt_t *dt, uint8_t sta, uint8_t svn, int32_t lat, int32_t lng, int16_t alt, int16_t yaw,
                    int16_t spd);
void ORQ_DT_SendPower(orq_dt_t *dt, uint16_t voltage, uint16_t current);
void ORQ_DT_SendMoto(orq_dt_t *dt, const int16_t moto[8]);
void ORQ_DT_SendSenser2(orq_dt_t *dt, int32_t alt_bar, uint16_t alt_csb);
void ORQ_DT_SendFlyModel(orq_dt_t *dt, const uint8_t modes[9]);
void ORQ_DT_SendPid(orq_dt_t *dt, uint8_t k, const uint16_t v[9]);
void ORQ_DT_SendCheck(orq_dt_t *dt, uint8_t fn, uint8_t sum);
void ORQ_DT_SendBootReply(orq_dt_t *dt, uint8_t code, uint8_t data1, uint16_t data2);
/* The verdict on the image after the end frame (ORQ_BOOT_REPLY_VERIFY). */
void ORQ_DT_SendBootVerdict(orq_dt_t *dt, uint8_t image_ok);
/* User frame 1..10 (function F1..FA), up to 51 payload bytes. */
void ORQ_DT_SendUser(orq_dt_t *dt, uint8_t index, const uint8_t *payload, uint8_t len);

/* Helpers for building payloads, high byte first. */
uint8_t *ORQ_DT_Put16(uint8_t *p, uint16_t v);
uint8_t *ORQ_DT_Put32(uint8_t *p, uint32_t v);
uint16_t ORQ_DT_Get16(const uint8_t *p);
uint32_t ORQ_DT_Get32(const uint8_t *p);

/* CRC-16/ARC (reflected polynomial 0x8005, initial 0, no final XOR), the
 * image check of the end frame. Start with crc = 0; it can be fed piece by
 * piece as the data frames arrive. */
uint16_t ORQ_DT_Crc16Arc(uint16_t crc, const uint8_t *data, uint32_t len);

#ifdef __cplusplus
}
#endif

#endif /* ORQ_DT_H */
